#pragma once
// The game as programs that drive or observe it see it: the desktop program with its bot, pause
// key and state dump, a host that embeds the library, a bot that plans its shots. They read the
// game through this face and never through the play scene's members, so the scenes can change
// inside without breaking them.
//
// A GameView holds nothing but the Director it looks at: every call reads the scene stack as it
// stands at that moment, so a view is cheap to make and never goes stale. Main thread only, like
// the game itself. Positions are design points, y up; angles degrees above the horizontal.

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/rules/BlockKind.h"
#include "game/rules/PhysicsRules.h"

namespace eng {
class Director;
}  // namespace eng
class GamePlay;

/// Which of the game's screens a scene shows.
enum class GameScreen {
    None,      ///< no scene runs
    Loading,   ///< the loading screen
    Menu,      ///< the main menu
    Play,      ///< a game in progress
    Shop,      ///< the shop
    Pause,     ///< the pause screen over a game
    GameOver,  ///< the game-over screen over a lost game
    Other,     ///< anything else: a fade between two scenes, a scene the game does not know
};

/// One board cell as the player sees it.
struct GameCell {
    BlockKind kind = BlockKind::Number;
    /// Remaining hits of a numbered block; 1 for a pickup.
    int hits = 0;
    /// Grid row (0 at the bottom) and column (0 at the left).
    int row = 0;
    int col = 0;
    /// Centre of the cell.
    eng::Vec2 position;
    /// Size of the cell's physics box (what a ball bounces off or passes through).
    eng::Size size;
};

/// Where the balls of a volley stand.
struct GameVolley {
    /// A volley was released and is being launched.
    bool launching = false;
    /// Balls in this volley, not yet launched, and already home.
    int balls = 0;
    int waiting = 0;
    int home = 0;
    /// Balls in the air now.
    int inFlight = 0;
    /// The balls are being called back.
    bool recalling = false;
};

/// How a ball leaves the launcher.
struct GameLaunch {
    /// Every ball of a volley starts here.
    eng::Vec2 point;
    /// The reference of the aim angle: a release is accepted when its angle from here lies
    /// strictly between minDegrees and maxDegrees.
    eng::Vec2 aimOrigin;
    float minDegrees = 0.f;
    float maxDegrees = 0.f;
    /// Launch speed in points per second with the equipped skin.
    float speed = 0.f;
    /// The equipped skin's scatter: 0 to this many points are added at random to the aim's
    /// horizontal distance (0 for a skin that shoots straight).
    int scatter = 0;
    /// Radius of a ball's physics circle.
    float ballRadius = 0.f;
    /// Inner box of the walls; balls bounce inside it and come home at its bottom.
    eng::Rect walls;
    /// A ball touching any wall with its centre at or below this height is home.
    float homeHeight = 0.f;
    /// Releases are accepted only strictly below this height (the top bar's lower edge).
    float aimTop = 0.f;
    /// Seconds between two launches of a volley.
    float interval = 0.f;
};

/// What one contact of a ball with a numbered block does with the equipped skin.
struct GameHit {
    /// Taken off the block's number.
    int damage = 0;
    /// Added to the score.
    int points = 0;
};

/// The physics filter of one kind of body: what it is, what it bounces off, what it reports.
using GameBodyMasks = BodyMasks;

/// The game's physics table, one row per kind of body.
struct GamePhysicsMasks {
    GameBodyMasks wall;
    GameBodyMasks numberBlock;
    GameBodyMasks pickup;
    GameBodyMasks ball;
    /// A ball being called back.
    GameBodyMasks recalledBall;
};

/// The values scenes hand to each other, never saved.
struct GameWideState {
    bool soundOn = false;
    bool continueGranted = false;
    int ballTotal = 0;
    int lastScore = 0;
};

class GameView {
  public:
    /// A view of the game that `director` runs; the director must outlive the view.
    explicit GameView(eng::Director& director) : director_(director) {}

    /// The screen of the running scene.
    GameScreen screen() const;
    /// True when the running scene is the top of the stack (no scene change waits for the next
    /// frame).
    bool settled() const;
    /// True when a touch released now would fire a volley: the game is on screen and settled,
    /// and no volley is under way or ending.
    bool mayAim() const;

    /// The board's cells, bottom row first, left to right; empty with no game in the stack.
    std::vector<GameCell> cells() const;
    /// The volley of the game in the stack; all zero without one.
    GameVolley volley() const;
    /// True while the game in the stack offers the row-clearing skill.
    bool skillOffered() const;
    /// The launch of the game in the stack; all zero without one.
    GameLaunch launch() const;
    /// What a contact with a numbered block does with the equipped skin.
    static GameHit hit();
    /// The physics table every game uses.
    static GamePhysicsMasks physicsMasks();

    /// Score of the game in the stack (0 without one).
    int score() const;
    /// Balls the player owns in the game in the stack (0 without one).
    int ballTotal() const;
    /// The saved coin balance.
    int coins() const;
    /// The game-wide values.
    static GameWideState gameWide();

    /// Presses the play scene's pause button, as a player would, when the game is the running,
    /// settled screen; returns whether it did.
    bool requestPause() const;
    /// Presses what a phone's back key stands for on the running, settled screen: the game's
    /// pause, the pause screen's continue or the shop's back; returns whether it pressed one
    /// (nothing on the menu, the game-over screen or while a scene change is pending).
    bool pressBack() const;

  private:
    // The play layer of the scene stack's topmost game, or null.
    GamePlay* play() const;

    eng::Director& director_;
};
