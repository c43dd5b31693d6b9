#pragma once
// A bot for unattended runs: it taps play on the menu, aims and fires through the same touch
// path a player uses (down, a few moves, up inside the aim window), taps replay after each loss,
// closes any ad at once, and prints one line per game. The random strategy draws its aim from a
// generator of its own; the planner tries the volley in a world of its own (AimPlanner). Either
// way the game's random sequence is the same as if a person had played the same touches. It
// gives up, saying why, when a volley does not come home or what it must tap does not appear
// within a bound of frames, so an unattended run always ends.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/platform/Random.h"
#include "host/AimPlanner.h"

namespace eng {
class Engine;
class Node;
}  // namespace eng
class GameStats;
class GameView;
struct GameLaunch;
class InputSink;

/// How the bot aims: at a random angle, or at the best angle its planner finds.
enum class BotStrategy { Random, Planner };

class AutoPlayer {
  public:
    /// The strategy called `name` ("random" or "planner"), or none.
    static std::optional<BotStrategy> strategyNamed(std::string_view name);
    /// The name of `strategy`.
    static const char* nameOf(BotStrategy strategy);

    /// Plays `games` games (0: for ever) on `engine` through `input`; with `printLines` it
    /// writes one line per game to `out`.
    AutoPlayer(eng::Engine& engine, InputSink& input, int games, bool printLines,
               std::FILE* out = stdout);
    /// Looks at the screen and feeds this frame's touches; call before each frame.
    void beforeFrame();
    /// A volley may keep the game busy (in play and not ready to aim) for this many frames.
    static constexpr long kVolleyFrameLimit = 36'000;
    /// Anything else the bot waits for (a button to tap, the game to take aim) must come
    /// within this many frames.
    static constexpr long kWaitFrameLimit = 3'600;
    /// Replaces the two limits above (for tests that must not wait that long).
    void setFrameLimits(long volley, long wait) {
        volleyFrameLimit_ = volley;
        waitFrameLimit_ = wait;
    }

    /// True once the requested number of games is over, or the bot gave up.
    bool finished() const { return !failure_.empty() || (games_ > 0 && played_ >= games_); }
    /// Why the bot gave up; empty while it plays on.
    const std::string& failure() const { return failure_; }
    /// Prints the summary line of the games played to `out`, waiting for the save file out of
    /// the exit's bound (KeyValueStore::flushBeforeExit): call it as the run ends.
    void printSummary(std::FILE* out) const;
    /// Aims with `strategy` from the next volley on (the planner by default).
    void setStrategy(BotStrategy strategy) { strategy_ = strategy; }
    /// Equips skin 1-6 at the start of every game, after the game's own set-up (0: leave the
    /// game's choice).
    void equipSkinEachGame(int skin) { skin_ = skin; }
    /// Reports every game and volley to `stats` (null: none); `stats` must outlive the bot.
    void setStats(GameStats* stats) { stats_ = stats; }
    /// Ends a game that reaches `volleys` volleys through the pause screen's replay, so every
    /// game is bounded (0: play each game to its loss).
    void setVolleyLimit(int volleys) { volleyLimit_ = volleys; }

  private:
    // True once the run has failed (failure_ says why): a volley out, or a wait, for too long.
    // Whether a volley is out changing, either way, counts as progress.
    bool givenUp();
    // The next step of the swipe under way: a move, or the release at its end.
    void continueAim();
    // Closes the ad covering the game, if one does; returns whether one did.
    bool closeAd();
    // What the screen `view` shows calls for: the replay, the play button or the next turn.
    void actOn(const GameView& view);
    // A new game, or the next aim of the one in progress.
    void playTurn(const GameView& view);
    // Starts a swipe from a random angle inside the aim window of `launch` around its origin.
    void aim(const GameLaunch& launch);
    // Starts a swipe that releases at the planner's choice for the board `view` shows.
    void aimPlanned(const GameView& view);
    // The game ends: lost, or stopped at the volley limit.
    void gameOver(const GameView& view, bool stopped);
    bool tapFrame(const std::string& frameName);
    // The bot acted: the wait for something to happen starts again.
    void acted() { idleFrames_ = 0; }

    eng::Engine& engine_;
    InputSink& input_;
    int games_;
    bool printLines_;
    std::FILE* out_;
    eng::Random aim_;
    // Frames to wait before looking again (lets animations and screens settle).
    int wait_ = 0;
    // Touch sequence in progress: frames left until the finger lifts.
    int aimFramesLeft_ = 0;
    eng::Vec2 aimStart_;
    eng::Vec2 aimEnd_;
    bool onGameOver_ = false;
    // Frames since the bot last acted, what it is waiting for, and whether a volley is out.
    long idleFrames_ = 0;
    long volleyFrameLimit_ = kVolleyFrameLimit;
    long waitFrameLimit_ = kWaitFrameLimit;
    std::string awaited_ = "the menu's play button (home_play.png)";
    bool volleyOut_ = false;
    std::string failure_;
    BotStrategy strategy_ = BotStrategy::Planner;
    AimPlanner planner_;
    int skin_ = 0;
    GameStats* stats_ = nullptr;
    int volleyLimit_ = 0;
    // The bot paused the game to stop it at the volley limit and now replays.
    bool stopping_ = false;
    // The game on screen has been set up (skin equipped, statistics started).
    bool inGame_ = false;
    // The board of this turn has been given time to settle after its advance.
    bool turnSettled_ = false;
    int played_ = 0;
    int volleys_ = 0;
    long totalScore_ = 0;
    int bestScore_ = 0;
};
