#pragma once
// Situations a game reaches only after many frames or many hits, set up at once for tests and
// benchmarks: a volley whose balls are all launched, a player owning many balls, a score near a
// milestone, a ball placed by hand. Everything else reads the play scene through state() and
// acts through its operations; this is the one place outside the scene that arranges its state.

#include <functional>
#include <limits>

#include "engine/base/Geometry.h"
#include "engine/render/Sprite.h"
#include "game/play/GamePlay.h"

struct PlaySetUp {
    /// A volley of `balls` under way: every ball launched, none home yet.
    static void volleyLaunched(GamePlay& play, int balls) {
        play.readyToAim = 0;
        play.ballsLeft = 0;
        play.volleyBalls = balls;
    }
    /// A volley of the balls the volley already has, under way and all launched.
    static void volleyLaunched(GamePlay& play) { volleyLaunched(play, play.volleyBalls); }
    /// A volley that never ends: its balls are never all home.
    static void endlessVolley(GamePlay& play) {
        play.volleyBalls = std::numeric_limits<int>::max();
    }
    /// The player owns `balls` balls, and the next volley fires them all.
    static void ownBallsForNextVolley(GamePlay& play, int balls) {
        play.ballTotal = play.volleyBalls = play.ballsLeft = balls;
    }
    /// The volley under way has `balls` balls, whatever was launched of it.
    static void volleyBalls(GamePlay& play, int balls) { play.volleyBalls = balls; }
    /// `balls` balls of the volley are still to be launched.
    static void ballsToLaunch(GamePlay& play, int balls) { play.ballsLeft = balls; }
    /// The player owns `balls` balls; the volley under way keeps its own count.
    static void ownBalls(GamePlay& play, int balls) { play.ballTotal = balls; }
    /// The score stands at `score`.
    static void score(GamePlay& play, int score) { play.score = score; }
    /// `ball`, already a child of the layer with a ball's body, flies as part of the volley.
    static void addFlyingBall(GamePlay& play, eng::Sprite* ball) {
        play.balls.push_back(ball);
        play.ballHeights.push_back(ball->getPositionY());
    }
    /// The skill offer has `seconds` left on its countdown.
    static void skillSecondsLeft(GamePlay& play, int seconds) { play.skillCountdown = seconds; }
    /// The volley check has ticked `ticks` times this volley.
    static void volleyChecks(GamePlay& play, int ticks) { play.retrieveTicks = ticks; }
    /// Launches `balls` balls at once (no pause between them), each towards the point `target`
    /// gives, as the launch timer would one by one; the volley stays open.
    static void launchNow(GamePlay& play, int balls, const std::function<eng::Vec2()>& target) {
        play.ballsLeft = balls + 1;
        play.fireRequested = true;
        for (int i = 0; i < balls; ++i) {
            play.aimTarget = target();
            play.sendBall(0.f);
        }
        play.fireRequested = false;
        play.ballsReturned = 0;
    }
};
