#pragma once
// The play scene's layer: the board, the balls, the head-up display, the walls and every counter
// of a game in progress. Its state (PlayState) is private: each concern of the scene (board,
// aim, contacts, turn, score, skins, buttons) lives in its own source file and works on it, and
// everyone else reads it through state() and acts through the scene's operations.
//
// Source files: GamePlay.cpp (scene, set-up, update, enter/leave), GamePlayBoard.cpp (grid and
// cells), GamePlayAim.cpp (touches, aim line, tutorial, launching), GamePlaySkin.cpp (skins),
// GamePlayContact.cpp (contacts), GamePlayTurn.cpp (board advance and loss), GamePlayScore.cpp
// (score and coins), GamePlayButtons.cpp (bottom buttons, rewards, speed-up, recall, skill).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Layer.h"
#include "game/play/HomeGhosts.h"
#include "game/play/PlayState.h"
#include "game/rules/Board.h"
#include "game/rules/BoardRules.h"
#include "game/rules/PhysicsRules.h"
#include "game/rules/SkinRules.h"

namespace eng {
class ActionManager;
class DrawNode;
class Event;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class Label;
class PhysicsBody;
class PhysicsContact;
class PhysicsWorld;
class Scene;
class Scheduler;
class Sprite;
class SpriteBatchNode;
class Touch;
}  // namespace eng

class BlockSprite;

class GamePlay : public eng::Layer, private PlayState {
  public:
    // The rules (masks, launch values, skins, board) are in game/rules/; these values only
    // draw the aim line.
    /// Dots of the aim line and their radius in points.
    static constexpr int kAimDots = 20;
    static constexpr float kAimDotRadius = 2.f;
    /// Slope that getLineFormula reports for a near-vertical line.
    static constexpr float kVerticalSlope = 10000.f;

    // --- Scene and lifecycle (GamePlay.cpp) ---
    /// A new physics scene holding a freshly set-up play layer; null when the layer cannot
    /// initialise.
    static eng::Scene* createScene();
    /// An autoreleased, set-up layer, or null.
    static GamePlay* create();
    /// Builds the whole scene; false only when the base layer fails to initialise.
    bool init() override;
    ~GamePlay() override;
    /// On screen (first time and after each popped cover): music, leftover aim line, coins from
    /// the shop, reward listeners, a granted continue.
    void onEnterTransitionFinished() override;
    /// Covered or replaced: removes the reward listeners registered on enter.
    void onExitTransitionStarted() override;
    /// Per frame from updateStart on: four physics steps of 1/240 s, then dropBlock(dt).
    void update(float dt) override;

    // --- Board (GamePlayBoard.cpp) ---
    /// Centre of cell (row, col) in layer points.
    eng::Vec2 positionOfItem(int row, int col);
    /// Creates, animates, gives a body to and registers a new cell at the empty (row, col), its
    /// content drawn from the game-wide ball total and the equipped skin.
    void generateBlock(int row, int col);
    /// Puts `content` on the board at (row, col) and draws it there as generateBlock does.
    void placeBlock(int row, int col, CellContent content);
    /// Empties (row, col): the cell leaves the board with its picture and label, unscored.
    void removeBlock(int row, int col);

    // --- Aim and launch (GamePlayAim.cpp) ---
    /// Touch down: removes the tutorial, may start the aim line; always claims the touch.
    /// `originY` is the listener's copy of aimOrigin's y.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event, float originY);
    /// Touch move: redraws the aim line while the point is inside the window and area.
    void onTouchMoved(eng::Touch* touch, eng::Event* event, float originY);
    /// Touch up: inside the window and area records the target and requests the volley.
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    /// Touch taken away (the app went to the background): ends the aim as a release outside
    /// the window does, hiding the aim line and requesting no volley.
    void onTouchCancelled();
    /// True when the angle of `p` is strictly between 10 and 170 degrees.
    bool isInAimWindow(eng::Vec2 p) const;
    /// True when `p` lies below the top bar.
    bool isInAimArea(eng::Vec2 p) const;
    /// The 20 dot centres of the aim line from (W/2, originY) through `p`: the tenth is `p`
    /// itself, the last 1.9 times as far out.
    std::array<eng::Vec2, kAimDots> aimLinePoints(eng::Vec2 p, float originY);
    /// Slope `k` and intercept `b` of the line through `s` and `p`; a horizontal distance that
    /// truncates to 0 gives the near-vertical slope 10000.
    void getLineFormula(eng::Vec2 s, eng::Vec2 p, float& k, float& b);
    /// Launch timer (every 0.11 s): shows the count, launches one ball of a requested volley or,
    /// when idle, refreshes the launcher's skin.
    void sendBall(float dt);

    // --- Contacts (GamePlayContact.cpp) ---
    /// Contact-begin handler of the scene's physics world; always true.
    bool onContactBegin(eng::PhysicsContact& contact);
    /// A ball touched board cell `cell`: damage a numbered block, or collect a pickup.
    void hitBoardCell(BlockSprite* cell);
    /// The last ball of the volley is home: refill the volley and request the board advance.
    void endVolley();

    // --- Score and coins (GamePlayScore.cpp) ---
    /// One contact's points (+1, +2 with skin 15), the score label and the milestones.
    void updateCurrentScores();
    /// The same for a contact worth `points` (the equipped skin's, looked up by the caller).
    void updateCurrentScores(int points);
    /// Adds `delta` coins, saves the balance and queues the coin-label refresh.
    void updateCurrentCoins(int delta);
    /// Re-reads the balance from the saved progress and queues the coin-label refresh.
    void updateCurrentCoinsFromShop();

    // --- Bottom buttons and rewards (GamePlayButtons.cpp) ---
    /// Ad button: asks for three extra balls (reward kind 0); ignored while not on top.
    void watchGotBall();
    /// Ad button: asks for five coins (reward kind 1); ignored while not on top.
    void watchGotCoins();
    /// Skill button: asks for a use of the row-clearing skill (reward kind 2); ignored while
    /// not on top.
    void watchGotSkill();
    /// Pause button: click and push the pause screen; ignored while the game is not on top.
    void gamePause();
    /// Shop button: click, and the shop when no volley is under way; ignored while the game is
    /// not on top.
    void purchase();

    // --- Speed-up and recall (GamePlayButtons.cpp) ---
    /// Volley check, every 1.0 s: offers speed-up and recall at the sixth second, recalls by
    /// itself when the balls stay low and do not rise. `dt` is not used.
    void showRetriveBallAndSpeedy(float dt);
    /// Speed-up button: doubles every flying ball's velocity, once per volley.
    void upgradeSpeed();
    /// Recall button (and the automatic recall): drops every ball straight home.
    void retriveAllBall();
    /// True when `body` is a ball being called back: it passes blocks and pickups untouched.
    static bool isCalledBack(const eng::PhysicsBody& body);

    // --- Row-clearing skill (GamePlayButtons.cpp) ---
    /// Offers the skill with a 5 s countdown (restarts the countdown when already offered).
    void showSkillButton();
    /// Countdown tick every 1.0 s, and called by each launch: withdraws the offer during a
    /// volley or when the countdown has run out. `dt` is not used.
    void hideSkillButton(float dt);
    /// The skill: removes every cell of the three lowest rows and the offer.
    void useSkill();

    /// The scene's state, read-only: what tests, the game's view and the benchmarks look at.
    const PlayState& state() const { return *this; }
    /// True while the row-clearing skill's button is on screen.
    bool skillOffered() const;
    /// A ball touching a wall with its centre at or below this height is home; it follows the
    /// launcher as it hops.
    float homeHeight() const;

    GamePlay() = default;

  private:
    // --- The scene's own steps: set-up (init builds the scene in the order of the build*
    // steps below; later children draw on top), aim line, skins, contacts, the per-frame work,
    // the advance and the reset ---
    /// Resets the values of a new game; first step of init.
    void initAllParameter();
    /// One-shot, 2 s after set-up: manual physics stepping and the per-frame update begin.
    void updateStart(float dt);
    /// Cell batch, background, its particles and picture.
    void buildBackdrop();
    /// Top bar with the best score, score and coins, and the ball count.
    void buildHeadUpDisplay();
    /// The launcher with its idle jump, in the equipped skin, and the aim origin above it.
    void buildLauncher();
    /// The red line and the clock of its own that the danger warning speeds up.
    void buildRedLine();
    /// The bottom strip with the ad, shop and pause buttons.
    void buildBottomBar();
    /// The walls between the top bar and a band as high at the bottom.
    void buildWalls();
    /// Contact and touch listeners, the launch timer, the start delay and the volley check.
    void listenAndSchedule();
    /// Allocates an empty grid and places the starting cells (only the top row can get any).
    void initMatrix();
    /// The number of numbered block `block` on its own label, or the idle animation of a
    /// pickup.
    void decorateCell(BlockSprite* block);
    /// Puts the picture of the cell at (row, col) into the batch (onto the layer without one)
    /// and into blockMatrix.
    void attachCell(BlockSprite* block, int row, int col);
    /// Aim angle of `p` in degrees from aimOrigin (atan2, so -180..180).
    float aimAngle(eng::Vec2 p) const;
    /// Draws the 20 dots from (W/2, originY) through `p` onto the "sportLine" node, creating the
    /// node when the layer has none.
    void drawAimLine(eng::Vec2 p, float originY);
    /// Removes every child named "sportLine".
    void removeAimLines();
    /// Adds the first-game tutorial (dot, finger, text) and stores "showTutorial".
    void buildTutorial();
    /// Launches the next ball of the requested volley with the equipped skin, towards
    /// aimTarget; the launcher shows its firing picture.
    void launchNextBall();
    /// Gives the launcher the equipped skin's resting frame and grants skin 2's bonus balls once
    /// per game; harmless to repeat.
    void updateMonsterSkin();
    /// The equipped skin's row of the skin table.
    static const Skin& equippedSkin();
    /// A ball touched numbered block `cell`: it loses the skin's damage (on the board while the
    /// grid still holds it) and bumps, or breaks with a burst; the contact scores either way.
    void wearBlock(BlockSprite* cell, bool onBoard);
    /// A ball touched pickup `cell`: its ball or coins, once, and the pickup goes.
    void collectPickup(BlockSprite* cell, bool onBoard);
    /// Gives `body` the filter `masks` describes.
    static void filterBody(eng::PhysicsBody& body, const BodyMasks& masks);
    /// Plays the small burst of a destroyed block where `cell` stands; it removes itself.
    void showBlockBurst(const BlockSprite* cell);
    /// Ball `ball` touched a wall: slow-bounce nudge, and home when low enough.
    void ballTouchesWall(eng::Node* ball);
    /// Per frame after the physics steps: tracks the lowest cell, or advances the board when the
    /// volley is over. `dt` is not used.
    void dropBlock(float dt);
    /// The board advance: every cell one row down, the warning, the loss or the cleared-board
    /// celebration, a new top row, then updateAllParameter.
    void advanceBoard();
    /// Slides the picture of the cell `step` moved one row down, or takes it away when the cell
    /// left the board.
    void slideCell(const AdvanceStep& step);
    /// The particles, banner and sound of a board the volley cleared.
    void celebrateClearBoard();
    /// End-of-turn reset, run at the end of every advance.
    void updateAllParameter();
    /// The loss: sound, lastScore, the game-over screen pushed over the play scene.
    void gameOver();
    /// Listener of "reward_user_main": grants the bonus of the latest request.
    void rewardAfterWatchAdFromMain();
    /// Carries out a granted continue: clears the three lowest rows, re-reads the coins.
    void continueFromGameOver();
    /// Per frame after the physics steps: a ball that has stopped (slower than half the launch
    /// speed outside a recall) or whose centre lies inside a numbered block, where it can only
    /// rattle, is called back alone, straight down through the blocks.
    void freeStalledBalls();

    // Tests and benchmarks set up situations a game reaches only after many frames through it.
    friend struct PlaySetUp;

    // Removes every cell of the lowest rows with a burst each; nothing is scored or collected.
    void clearLowestRows();
    // Asks the bridge for a rewarded ad of `kind`; a refusal shows the notice and changes
    // nothing else.
    void requestReward(RewardKind kind);
    // The coin label is refreshed at the next scheduler update, with the balance of that
    // moment; the task holds the layer's liveness flag, so a layer destroyed in between is left
    // alone.
    void queueCoinDisplay();

    /// True while this layer exists; tasks queued for later hold a copy and check it, so they
    /// never touch a destroyed layer.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
