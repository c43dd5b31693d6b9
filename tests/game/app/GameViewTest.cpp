// The face that programs driving or observing the game read: which screen runs, when a release
// fires, the board, the volley, the launch and the pause request, each checked against what the
// game itself does with a player's touches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "game/app/GameView.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/LaunchRules.h"
#include "game/screens/GameOver.h"
#include "game/services/SavedKeys.h"
#include "game/shop/ShopMain.h"
#include "tests/game/play/PlaySceneFixture.h"

namespace {

using play_test::PlaySceneTest;

// Compares what a GameView reports with the play scene's own state, its nodes and their physics
// bodies. Tests start a game through the fixture, drive it with touches or scene pushes, step
// frames by hand and then ask the view again. A scene push or pop takes effect at the start of the
// next frame, so a step has to come before the new screen is expected. The view is built afresh
// for each question in the fixture tests, so no answer is carried over from an earlier frame.
class GameViewTest : public PlaySceneTest {
  protected:
    GameView view() { return GameView(game.director()); }

    // Gives null when the node has no body or one of another type. Some callers dereference the
    // result at once, so pass them only walls, blocks or balls.
    eng::PhysicsBody* bodyOf(const eng::Node* node) {
        return dynamic_cast<eng::PhysicsBody*>(node->getPhysicsBody());
    }

    // No frame runs between down and up: the release has been handled when this returns, but no
    // ball has left yet. Callers step until one appears.
    void release(GamePlay* play, double degrees) {
        const eng::Vec2 p = atAngle(play, degrees, 150);
        game.touchDown(p);
        game.touchUp(p);
    }
};

// Builds its own harness instead of using the fixture, because the view must also answer before
// the app has been launched.
TEST(GameViewLaunchTest, ScreensFollowTheAppFromLoadingToTheMenu) {
    GameHarness game;
    const GameView view(game.director());
    EXPECT_EQ(view.screen(), GameScreen::None);
    ASSERT_TRUE(game.launchApp());
    EXPECT_EQ(view.screen(), GameScreen::Loading);
    // The fade between them is neither screen.
    bool sawFade = false;
    // The condition is also the recorder: it runs frame after frame until the menu shows, for at
    // most 600 frames, which is 10 s.
    ASSERT_TRUE(game.stepUntil(
        [&] {
            // Keeps the flag once set, since the fade is over by the time the menu ends the wait.
            sawFade = sawFade || view.screen() == GameScreen::Other;
            return view.screen() == GameScreen::Menu;
        },
        600));
    EXPECT_TRUE(sawFade);
    EXPECT_TRUE(view.settled());
    EXPECT_FALSE(view.mayAim());
    // Without a board the view answers with empty or zero values, so a caller may ask on any of
    // these screens.
    EXPECT_TRUE(view.cells().empty());
    EXPECT_EQ(view.score(), 0);
}

TEST_F(GameViewTest, ScreensPushedOverTheGameAreSeenOnlyOnceTheyRun) {
    startGame();
    ASSERT_EQ(view().screen(), GameScreen::Play);

    struct Cover {
        eng::Scene* (*create)();
        GameScreen screen;
    };
    // Both covers use the same game: the first is popped and the play screen runs again before the
    // second is pushed.
    for (const Cover& cover : {Cover{ShopMain::createScene, GameScreen::Shop},
                               Cover{GameOver::createScene, GameScreen::GameOver}}) {
        game.director().pushScene(cover.create());
        // Pushed, but the switch happens at the start of the next frame.
        EXPECT_EQ(view().screen(), GameScreen::Play);
        // While a switch is pending the view still names the old screen, so settled() is what
        // tells a caller that aiming and pausing are refused for now.
        EXPECT_FALSE(view().settled());
        EXPECT_FALSE(view().mayAim());
        EXPECT_FALSE(view().requestPause());
        game.step();
        EXPECT_EQ(view().screen(), cover.screen);
        EXPECT_TRUE(view().settled());
        // The covered game is still the one the view describes.
        EXPECT_FALSE(view().cells().empty());
        // A pop is deferred like a push, hence the step before the play screen is expected back.
        game.director().popScene();
        game.step();
        EXPECT_EQ(view().screen(), GameScreen::Play);
    }
}

TEST_F(GameViewTest, PauseRequestPushesOnePauseScreenAndIsRefusedOnIt) {
    startGame();
    // Depths are compared with this starting value, so the test doesn't depend on how many scenes
    // lie below the game.
    const size_t depth = game.director().getSceneStackSize();

    EXPECT_TRUE(view().requestPause());
    // The stack grows at once, while the screen changes only with the next frame.
    EXPECT_EQ(game.director().getSceneStackSize(), depth + 1);
    game.step();
    EXPECT_EQ(view().screen(), GameScreen::Pause);
    EXPECT_FALSE(view().requestPause());
    // A refused request must not take effect late either, so a frame passes before the depth is
    // read again.
    game.step();
    EXPECT_EQ(game.director().getSceneStackSize(), depth + 1);
    EXPECT_EQ(game.soundsPlayed().size(), 1u);
}

TEST_F(GameViewTest, BackPausesResumesAndLeavesTheShopButNotTheGameOverScreen) {
    startGame();
    const size_t depth = game.director().getSceneStackSize();
    struct Press {
        GameScreen before;
        bool pressed;
        GameScreen after;
    };
    // The rows run in order on one game: the first leaves the pause screen up, which is where the
    // second begins.
    const Press presses[] = {{GameScreen::Play, true, GameScreen::Pause},
                             {GameScreen::Pause, true, GameScreen::Play}};
    for (const Press& p : presses) {
        ASSERT_EQ(view().screen(), p.before);
        EXPECT_EQ(view().pressBack(), p.pressed);
        // Pending until the next frame: a second press changes nothing.
        EXPECT_FALSE(view().pressBack());
        game.step();
        EXPECT_EQ(view().screen(), p.after);
    }
    // Resuming takes the pause screen off the stack. If it pushed a game instead, the depth would
    // have grown by two.
    EXPECT_EQ(game.director().getSceneStackSize(), depth);

    game.director().pushScene(ShopMain::createScene());
    game.step();
    EXPECT_TRUE(view().pressBack());
    game.step();
    EXPECT_EQ(view().screen(), GameScreen::Play);

    game.director().pushScene(GameOver::createScene());
    game.step();
    // The game over screen refuses the press, and the frame after it shows that nothing was left
    // pending.
    EXPECT_FALSE(view().pressBack());
    game.step();
    EXPECT_EQ(view().screen(), GameScreen::GameOver);
}

TEST_F(GameViewTest, MayAimIsFalseFromReleaseUntilTheBoardHasAdvanced) {
    GamePlay* play = startGame();
    game.stepSeconds(2.05f);
    EXPECT_TRUE(view().mayAim());

    release(play, 90);
    EXPECT_FALSE(view().mayAim());
    EXPECT_TRUE(view().volley().launching);
    // Half a second is ample for the first ball, as launches are only 0.11 s, about 7 frames,
    // apart.
    ASSERT_TRUE(game.stepUntil([&] { return view().volley().inFlight == 1; }, 30));
    EXPECT_EQ(view().volley().balls, 1);
    EXPECT_EQ(view().volley().waiting, 0);
    EXPECT_FALSE(view().mayAim());

    // Straight up and back down: the ball comes home and the board advances a row.
    for (const GameCell& cell : view().cells()) EXPECT_EQ(cell.row, play->state().rows - 1);
    // Up to 20 s of flight. The cells all start in row rows - 1 and rows count from the bottom, so
    // an advance takes them to rows - 2.
    ASSERT_TRUE(game.stepUntil([&] { return view().mayAim(); }, 60 * 20));
    EXPECT_EQ(view().volley().inFlight, 0);
    bool advanced = false;
    // One cell in the lower row is enough, because the ball may have removed others on its way.
    for (const GameCell& cell : view().cells())
        advanced = advanced || cell.row == play->state().rows - 2;
    EXPECT_TRUE(advanced);
}

TEST_F(GameViewTest, CellsAreTheBoardWithTheBoxesBallsMeet) {
    GamePlay* play = startGame();
    game.stepSeconds(1.f);  // the cells' growing animation is over
    const std::vector<GameCell> cells = view().cells();
    ASSERT_FALSE(cells.empty());
    int previous = -1;
    for (const GameCell& cell : cells) {
        // The matrix is stored row by row from the bottom: with 7 columns, row 3 and column 3 give
        // slot 3 * 7 + 3 = 24.
        const BlockSprite* block =
            play->state()
                .blockMatrix[static_cast<size_t>(cell.row * play->state().columns + cell.col)];
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(cell.kind, block->kind);
        EXPECT_EQ(cell.hits, block->value);
        EXPECT_EQ(cell.position, play->positionOfItem(cell.row, cell.col));
        // The size is that of the body's shape, which is what a ball bounces off, and not that of
        // the picture.
        EXPECT_EQ(cell.size, bodyOf(block)->getFirstShape()->getSize());
        // Bottom row first, left to right.
        EXPECT_GT(cell.row * play->state().columns + cell.col, previous);
        // Starting from -1 lets slot 0 pass, and a strictly growing slot also rules out a cell
        // listed twice.
        previous = cell.row * play->state().columns + cell.col;
    }
    // The loop above shows that each cell has a block; equal counts show that no block was left
    // out.
    int filled = 0;
    for (const BlockSprite* block : play->state().blockMatrix) filled += block != nullptr ? 1 : 0;
    EXPECT_EQ(static_cast<int>(cells.size()), filled);
}

TEST_F(GameViewTest, RightAfterAnAdvanceTheCellsStandWhereTheBoardMovedThem) {
    GamePlay* play = startGame();
    game.stepSeconds(2.05f);
    release(play, 90);
    // Two waits, so that the second one ends with the advance after this ball's flight.
    ASSERT_TRUE(game.stepUntil([&] { return !play->state().balls.empty(); }, 30));
    ASSERT_TRUE(game.stepUntil([&] { return view().mayAim(); }, 60 * 20));
    // The pictures slide down for another 0.2 s; a bot aiming now sees the board as it will be.
    bool sliding = false;
    for (const GameCell& cell : view().cells()) {
        EXPECT_EQ(cell.position, play->positionOfItem(cell.row, cell.col));
        const BlockSprite* picture =
            play->state()
                .blockMatrix[static_cast<size_t>(cell.row * play->state().columns + cell.col)];
        ASSERT_NE(picture, nullptr);
        // At least one picture must still be away from its cell. Otherwise the slide would be over
        // and the position check would prove nothing about it.
        sliding = sliding || picture->getPosition() != cell.position;
    }
    EXPECT_TRUE(sliding);
}

// One value of the saved skin setting with the launch it must give: speed in points per second,
// and scatter as the view reports it.
struct SkinCase {
    int monsterCurrent;
    float speed;
    int scatter;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class GameViewSkinTest : public GameViewTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(GameViewSkinTest, LaunchTellsWhereAndHowFastTheBallsLeave) {
    const SkinCase& c = GetParam();
    GamePlay* play = startGame();
    game.stepSeconds(2.05f);
    // Written after the start because a new game equips skin 1. The view has to read the setting
    // as it is now.
    game.store().setInteger(SavedKeys::monsterCurrent, c.monsterCurrent);
    const GameLaunch launch = view().launch();
    EXPECT_EQ(launch.speed, c.speed);
    EXPECT_EQ(launch.scatter, c.scatter);
    EXPECT_EQ(launch.aimOrigin, play->state().aimOrigin);

    release(play, 90);
    ASSERT_TRUE(game.stepUntil([&] { return !play->state().balls.empty(); }, 30));
    eng::Sprite* ball = play->state().balls.front();
    eng::PhysicsBody* body = bodyOf(ball);
    // Compares the length of the velocity, so the check doesn't depend on the direction the ball
    // took.
    EXPECT_NEAR(body->getVelocity().length(), launch.speed, 0.5f);
    // The shape's radius is in the sprite's unscaled units: a radius of 25 at scale 0.32 would be
    // 8 points on the canvas.
    EXPECT_FLOAT_EQ(launch.ballRadius, body->getFirstShape()->getRadius() * ball->getScale());
    // The first frame of flight has already moved the ball a little from the start point.
    EXPECT_NEAR(ball->getPositionX(), launch.point.x, launch.speed / 60.f);
    // One frame's travel is allowed on each axis: 500 / 60 is about 8.3 points, 750 / 60 is 12.5.
    EXPECT_NEAR(ball->getPositionY(), launch.point.y, launch.speed / 60.f);
    EXPECT_TRUE(launch.walls.contains(ball->getPosition()));
}

INSTANTIATE_TEST_SUITE_P(Skins, GameViewSkinTest,
                         ::testing::Values(SkinCase{0, 500.f, 0}, SkinCase{11, 750.f, 0},
                                           SkinCase{13, 500.f, 50}, SkinCase{16, 500.f, 0}));

TEST_F(GameViewTest, PhysicsMasksAreTheOnesOnTheGamesBodies) {
    GamePlay* play = startGame();
    const GamePhysicsMasks masks = GameView::physicsMasks();
    // A failed ASSERT inside the lambda leaves only the lambda, so the remaining bodies are still
    // checked.
    auto expectMasks = [&](const eng::Node* node, const GameBodyMasks& m, const char* what) {
        SCOPED_TRACE(what);
        const eng::PhysicsBody* body = bodyOf(node);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getCategoryBitmask(), m.category);
        EXPECT_EQ(body->getCollisionBitmask(), m.collision);
        EXPECT_EQ(body->getContactTestBitmask(), m.contactTest);
        EXPECT_EQ(body->getGroup(), m.group);
    };
    expectMasks(play->state().wallNode, masks.wall, "walls");
    bool sawNumber = false;
    for (const BlockSprite* block : play->state().blockMatrix) {
        if (block == nullptr)
            continue;
        // Every kind other than Number shares the pickup masks.
        const bool number = block->kind == BlockKind::Number;
        expectMasks(block, number ? masks.numberBlock : masks.pickup, number ? "block" : "pickup");
        sawNumber = sawNumber || number;
    }
    // Guards against a board without number blocks, on which the loop would pass without having
    // checked their masks.
    EXPECT_TRUE(sawNumber);

    game.stepSeconds(2.05f);
    release(play, 90);
    ASSERT_TRUE(game.stepUntil([&] { return !play->state().balls.empty(); }, 30));
    expectMasks(play->state().balls.front(), masks.ball, "ball");
    // The recall changes the masks at once, so the same ball is checked again without a step.
    play->retriveAllBall();
    expectMasks(play->state().balls.front(), masks.recalledBall, "recalled ball");
}

TEST_F(GameViewTest, HitTellsWhatAContactDoesWithEachSkin) {
    GamePlay* play = startGame();
    for (int skin : {0, 11, 15, 16}) {
        SCOPED_TRACE(skin);
        game.store().setInteger(SavedKeys::monsterCurrent, skin);
        const GameHit hit = GameView::hit();
        // Clears the cell so that each skin hits a fresh block of 10, which outlasts the hit and
        // can still be read: damage 2 leaves 8.
        play->removeBlock(3, 3);
        play->placeBlock(3, 3, {BlockKind::Number, 10});
        BlockSprite* block = play->state().blockMatrix[3 * 7 + 3];
        const int score = play->state().score;
        play->hitBoardCell(block);
        EXPECT_EQ(10 - block->value, hit.damage);
        EXPECT_EQ(play->state().score - score, hit.points);
    }
    // The last skin of the loop, 16, is still stored here.
    EXPECT_EQ(GameView::hit().damage, 2);
}

TEST_F(GameViewTest, TheAimAreaEndsAtAimTopAndTheSkillOfferIsSeen) {
    GamePlay* play = startGame();
    const GameLaunch launch = view().launch();
    // The limit itself is outside the aim area; half a point lower is inside.
    EXPECT_FALSE(play->isInAimArea({launch.point.x, launch.aimTop}));
    EXPECT_TRUE(play->isInAimArea({launch.point.x, launch.aimTop - 0.5f}));
    EXPECT_GT(launch.homeHeight, launch.walls.minY());
    EXPECT_LT(launch.homeHeight, launch.point.y);
    EXPECT_FLOAT_EQ(launch.interval, LaunchRules::kLaunchInterval);

    EXPECT_FALSE(view().skillOffered());
    play->showSkillButton();
    EXPECT_TRUE(view().skillOffered());
    // Five seconds on the clock, withdrawn at the tick after the last.
    game.stepSeconds(5.5f);
    EXPECT_TRUE(view().skillOffered());
    // The offer is still there after 5.5 s and gone after 6.5 s, so it ends between the two.
    game.stepSeconds(1.f);
    EXPECT_FALSE(view().skillOffered());
}

TEST_F(GameViewTest, TheWallsAreTheWallBodysBoxAndTheHomeLineHopsWithTheLauncher) {
    GamePlay* play = startGame();
    const GameLaunch launch = view().launch();
    const eng::PhysicsShape* walls = bodyOf(play->state().wallNode)->getFirstShape();
    // A shape's offset is measured from its node, so the sum is the middle of the box in the same
    // coordinates as the view's walls.
    const eng::Vec2 centre = play->state().wallNode->getPosition() + walls->getOffset();
    EXPECT_EQ(launch.walls.size, walls->getSize());
    EXPECT_EQ(eng::Vec2(launch.walls.midX(), launch.walls.midY()), centre);

    // The launcher hops in place; a ball is home by where it stands at that moment.
    float lowest = launch.homeHeight;
    float highest = launch.homeHeight;
    for (int frame = 0; frame < 120; ++frame) {
        game.step();
        const float home = view().launch().homeHeight;
        // The line follows the launcher from frame to frame, so a caller must read it again for
        // each frame and not keep the first value.
        EXPECT_EQ(home, play->state().launcher->getPositionY() + LaunchRules::kHomeMargin);
        lowest = std::min(lowest, home);
        highest = std::max(highest, home);
    }
    // Shows that the launcher really moved; with one standing still, the equality above would say
    // nothing about hopping.
    EXPECT_GT(highest - lowest, 1.f);
}

TEST_F(GameViewTest, ScoreCoinsAndBallsAreThePlayersOwn) {
    game.store().setInteger(SavedKeys::currentCoin, 12);
    GamePlay* play = startGame();
    EXPECT_EQ(view().coins(), 12);
    EXPECT_EQ(view().ballTotal(), play->state().ballTotal);
    EXPECT_EQ(view().score(), 0);
    play->updateCurrentScores();
    EXPECT_EQ(view().score(), 1);
    // Asked of the class and not of a view, so the ball total can be had without a director.
    EXPECT_EQ(GameView::gameWide().ballTotal, play->state().ballTotal);
}

}  // namespace
