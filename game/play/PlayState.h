#pragma once
// The play scene's state: the board and its pictures, the balls, the head-up display's nodes and
// every counter of a game in progress. Only the scene changes it; tests, the game's view and the
// benchmarks read it through GamePlay::state(). Initial values are those of a new game; the
// scene's init and initAllParameter set them.

#include <array>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/play/HomeGhosts.h"
#include "game/rules/Board.h"
#include "game/rules/BoardRules.h"
#include "game/rules/SkinRules.h"
#include "game/services/RewardKind.h"

namespace eng {
class ActionManager;
class DrawNode;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class Label;
class PhysicsWorld;
class Scheduler;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

class BlockSprite;

struct PlayState {
    // Board and geometry
    int columns = BoardRules::kColumns;
    int rows = BoardRules::kRows;
    /// What every cell holds and where it stands; the scene draws it and reports contacts to it.
    Board board;
    /// The pictures of `board`'s cells, row-major (row * columns + col); null is an empty cell.
    /// The cells are owned by blockBatch; this only refers to them.
    std::vector<BlockSprite*> blockMatrix;
    /// Lower-left origin of the grid.
    eng::Vec2 boardOrigin;
    /// Parent of every BlockSprite (z 1).
    eng::SpriteBatchNode* blockBatch = nullptr;
    /// Smallest y of any cell; the visible height after each reset.
    float lowestBlockY = 0.f;
    /// Visible size of the view, used by all layout.
    eng::Size visibleSize;
    /// Window size in points, used to centre the grid.
    eng::Size winSize;
    /// The scene's physics world (set by createScene).
    eng::PhysicsWorld* physicsWorld = nullptr;
    /// Invisible node carrying the wall body.
    eng::Sprite* wallNode = nullptr;
    /// Inner box of the walls in layer points: balls bounce inside it and come home at its
    /// bottom.
    eng::Rect walls;
    /// Releases count only strictly below this height: the top bar's lower edge.
    float aimTop = 0.f;

    // Balls and volley
    /// Balls the player owns.
    int ballTotal = 1;
    /// Balls in the current volley.
    int volleyBalls = 1;
    /// Balls of the current volley not yet launched (shown as "x" + number).
    int ballsLeft = 1;
    /// Balls of the current volley back home.
    int ballsReturned = 0;
    /// Launch speed in points per second.
    int ballSpeed = 500;
    /// Balls in flight, in launch order (children of this layer).
    std::vector<eng::Sprite*> balls;
    /// The copies drawn where balls came home, animated together while any is left.
    eng::RefPtr<HomeGhosts> homeGhosts{HomeGhosts::create()};
    /// One recorded y per ball, compared with `balls` by index.
    std::vector<float> ballHeights;
    /// A volley was released and its balls are being launched.
    bool fireRequested = false;
    /// The volley is over and the board must advance.
    bool turnOver = false;
    /// The balls are being called back; ball-cell contacts are ignored.
    bool recalling = false;

    // Aim and touch
    /// 1 while the player may aim and fire; 0 from a volley's first launch until the advance.
    int readyToAim = 1;
    /// The next touch-down may start a new aim line.
    bool aimArmed = true;
    /// Fixed reference of the aim-angle test: (launcher x, launcher top).
    eng::Vec2 aimOrigin;
    /// Touch point at release; every ball of the volley is aimed at it.
    eng::Vec2 aimTarget;
    /// The dotted aim line, named "sportLine".
    eng::DrawNode* aimLine = nullptr;
    /// One-by-one listener that swallows touches.
    eng::EventListenerTouchOneByOne* touchListener = nullptr;
    /// The saved "showTutorial": the tutorial was built before.
    bool tutorialShown = false;

    // Head-up display and nodes
    eng::Sprite* titleBar = nullptr;
    eng::Sprite* launcher = nullptr;
    eng::Sprite* redLine = nullptr;
    /// Private scheduler that runs only the red line's animation; its time scale is the warning
    /// level.
    eng::RefPtr<eng::Scheduler> redLineScheduler;
    /// Action manager driven by redLineScheduler; the red line's actions run on it.
    eng::RefPtr<eng::ActionManager> redLineActions;
    eng::Label* scoreLabel = nullptr;
    eng::Label* bestScoreLabel = nullptr;
    eng::Label* coinLabel = nullptr;
    eng::Label* ballCountLabel = nullptr;

    // Scores and coins
    int score = 0;
    /// Saved "bestScore" at set-up.
    int bestScore = 0;
    /// Coin balance, kept in step with the saved "currentCoin".
    int coins = 0;

    // Members of the other concerns
    /// One flag per skin 1..6: its first application this game is done.
    std::array<bool, SkinRules::kSkinCount> skinBonusGiven{};
    /// Bonus of the latest ad request: balls, coins or the skill.
    RewardKind pendingReward = RewardKind::ExtraBalls;
    /// Volley checks since the last launch of the volley.
    int retrieveTicks = 0;
    bool ballsBelowBlocks = false;
    bool ballsNotRising = false;
    /// Seconds left on the skill offer.
    int skillCountdown = 0;
    eng::Label* skillCountdownLabel = nullptr;
    eng::EventListenerCustom* rewardMainListener = nullptr;
    eng::EventListenerCustom* skillRewardListener = nullptr;
};
