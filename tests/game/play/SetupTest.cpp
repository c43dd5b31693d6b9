// Building the play scene: a new game's values, the saved progress it writes, the tutorial, the
// layout and walls, the start of manual physics, and the listeners of the enter and leave hooks.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/base/Services.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/services/Macros.h"
#include "game/services/SavedKeys.h"
#include "tests/game/play/PlaySceneFixture.h"
#include "tests/harness/PlaySetUp.h"

namespace {

using play_test::PlaySceneTest;

// Each test starts a play scene through the fixture and compares the layer's state, its nodes and
// the saved keys with what a new game should hold. The later tests push a bare scene over the game
// and pop it again, which runs the leave and enter hooks on the same layer without building a new
// one. This helper counts exact matches in the harness's lists of played sounds and music, where a
// second listener or a restarted track shows up as an extra entry.
long countOf(const std::vector<std::string>& list, const std::string& name) {
    return std::count(list.begin(), list.end(), name);
}

// Values left over from an earlier game are planted first. The equipped skin, the first skin's
// ownership and the ball total must be reset, while the best score, the coins and the other owned
// skin must survive.
TEST_F(PlaySceneTest, NewGameStartsFreshWhateverWasSaved) {
    eng::KeyValueStore& store = game.store();
    store.setInteger(SavedKeys::monsterCurrent, 15);
    store.setBool(SavedKeys::monsterOwned(1), false);
    store.setBool(SavedKeys::monsterOwned(3), true);
    store.setInteger(SavedKeys::bestScore, 40);
    store.setInteger(SavedKeys::currentCoin, 12);
    Macros::getInstance()->ballTotal = 9;

    GamePlay* play = startGame();
    // This leaves time for an idle launch tick, which gives the launcher the picture of the
    // equipped skin.
    game.stepSeconds(0.2f);

    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 11);
    EXPECT_TRUE(game.savedBool(SavedKeys::monsterOwned(1)));
    EXPECT_TRUE(game.savedBool(SavedKeys::monsterOwned(3)));
    EXPECT_EQ(play->state().ballCountLabel->getString(), "x1");
    EXPECT_EQ(play->state().scoreLabel->getString(), "0");
    EXPECT_EQ(play->state().bestScoreLabel->getString(), "40");
    EXPECT_EQ(play->state().coinLabel->getString(), "12");
    EXPECT_EQ(play->state().launcher->getSpriteFrameName(), "card_1_down.png");
    EXPECT_EQ(Macros::getInstance()->ballTotal, 1);
    EXPECT_EQ(play->state().ballTotal, 1);
    EXPECT_EQ(play->state().volleyBalls, 1);
    EXPECT_EQ(play->state().readyToAim, 1);

    // A skin chosen during a game lasts only until the next game.
    store.setInteger(SavedKeys::monsterCurrent, 16);
    // The old game gets a score of its own, so the zero found in the next one shows that nothing
    // was carried over.
    PlaySetUp::score(*play, 321);
    GamePlay* next = startGame();
    EXPECT_NE(next, play);
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 11);
    EXPECT_EQ(next->state().score, 0);
    EXPECT_EQ(next->state().ballTotal, 1);
}

// With an empty store the integer keys read as 0 and the flags as false. Starting a game must
// write the first skin as equipped and owned, and leave the second one unowned.
TEST_F(PlaySceneTest, FreshInstallStartsWithNothingSavedAndEquipsTheFirstSkin) {
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 0);
    EXPECT_FALSE(game.savedBool(SavedKeys::monsterOwned(1)));

    GamePlay* play = startGame();
    EXPECT_EQ(play->state().coinLabel->getString(), "0");
    EXPECT_EQ(play->state().bestScoreLabel->getString(), "0");
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 11);
    EXPECT_TRUE(game.savedBool(SavedKeys::monsterOwned(1)));
    EXPECT_FALSE(game.savedBool(SavedKeys::monsterOwned(2)));
}

// Despite its name, the saved flag is false before the tutorial has been built and true
// afterwards, so the first start sets it and the second start finds it set and builds nothing.
TEST_F(PlaySceneTest, TutorialIsBuiltForTheFirstGameOnly) {
    ASSERT_FALSE(game.savedBool(SavedKeys::showTutorial));
    startGame();
    EXPECT_NE(game.find("tutorialCircle"), nullptr);
    EXPECT_NE(game.find("tutorialFinger"), nullptr);
    EXPECT_NE(game.find("tutorialText"), nullptr);
    EXPECT_TRUE(game.savedBool(SavedKeys::showTutorial));

    startGame();
    EXPECT_EQ(game.find("tutorialCircle"), nullptr);
    EXPECT_EQ(game.find("tutorialFinger"), nullptr);
    EXPECT_EQ(game.find("tutorialText"), nullptr);
}

// Both effects are checked on either side of the two-second mark: at 1.9 seconds nothing has
// changed, at 2.1 seconds physics is stepped by hand and the pending advance has moved the row
// down.
TEST_F(PlaySceneTest, ManualPhysicsAndTheBoardAdvanceStartAfterTwoSeconds) {
    GamePlay* play = startGame();
    int topCol = -1;
    // The matrix is stored row by row, seven cells to a row, so row 6 takes indices 42 to 48. The
    // loop stops at its first occupied column.
    for (int col = 0; col < 7 && topCol < 0; ++col) {
        if (play->state().blockMatrix[static_cast<size_t>(6 * 7 + col)] != nullptr)
            topCol = col;
    }
    ASSERT_GE(topCol, 0);
    BlockSprite* cell = play->state().blockMatrix[static_cast<size_t>(6 * 7 + topCol)];
    // Ending the volley marks the turn as over, which asks for the advance. The request must stay
    // pending until the start delay has passed and be cleared once it is carried out.
    play->endVolley();

    game.stepSeconds(1.9f);
    EXPECT_TRUE(play->state().physicsWorld->isAutoStep());
    EXPECT_EQ(cell->getRow(), 6);
    EXPECT_TRUE(play->state().turnOver);

    game.stepSeconds(0.2f);
    EXPECT_FALSE(play->state().physicsWorld->isAutoStep());
    EXPECT_EQ(cell->getRow(), 5);
    EXPECT_FALSE(play->state().turnOver);
}

// Positions are worked out from the visible size and the title bar's height instead of fixed
// screen numbers, so the test holds for any screen the harness opens.
TEST_F(PlaySceneTest, HeadUpDisplayLauncherAndWallsSitWhereTheLayoutPutsThem) {
    GamePlay* play = startGame();
    const float W = play->state().visibleSize.width;
    const float H = play->state().visibleSize.height;
    const float barHeight = play->state().titleBar->getContentSize().height;
    ASSERT_GT(barHeight, 0.f);

    // A centre half a bar below the top edge puts the bar flush against it.
    EXPECT_EQ(play->state().titleBar->getPosition(), eng::Vec2(W / 2, H - barHeight / 2));
    EXPECT_EQ(play->state().scoreLabel->getPosition(), eng::Vec2(W / 2, H - barHeight / 2));
    EXPECT_EQ(play->state().ballCountLabel->getPosition(), eng::Vec2(W / 2, 60));
    EXPECT_FLOAT_EQ(play->state().bestScoreLabel->getPositionY(), H - 60);
    EXPECT_FLOAT_EQ(play->state().coinLabel->getPositionY(), H - 60);
    EXPECT_FLOAT_EQ(play->state().launcher->getPositionX(), W / 2);
    EXPECT_NEAR(play->state().launcher->getPositionY(), 90, 2.f);  // hopping in place
    EXPECT_EQ(play->state().launcher->getLocalZOrder(), 1);
    // The aim origin lies half the launcher's height above 90: a launcher 40 points high would put
    // it at 110.
    EXPECT_EQ(play->state().aimOrigin,
              eng::Vec2(W / 2, 90 + play->state().launcher->getContentSize().height / 2));
    EXPECT_EQ(play->state().redLine->getPosition(), eng::Vec2(W / 2, 90));
    EXPECT_EQ(play->state().blockBatch->getLocalZOrder(), 1);

    auto* walls = dynamic_cast<eng::PhysicsBody*>(play->state().wallNode->getPhysicsBody());
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(play->state().wallNode->getPosition(), eng::Vec2(W / 2, H / 2));
    EXPECT_FALSE(walls->isDynamic());
    EXPECT_EQ(walls->getCategoryBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(walls->getCollisionBitmask(), 0xFFFFFFFFu);
    // The value 15 sets the lowest four bits, so only bodies with a category among those four are
    // reported on touching the walls.
    EXPECT_EQ(walls->getContactTestBitmask(), 15u);
    EXPECT_EQ(walls->getGroup(), 0);
    const eng::PhysicsShape* box = walls->getFirstShape();
    EXPECT_EQ(box->getType(), eng::PhysicsShape::Type::EdgeBox);
    // The box is centred on the screen and two bar heights shorter than it, which leaves one bar
    // height free at the top and one at the bottom.
    EXPECT_EQ(box->getSize(), eng::Size(W, H - 2 * barHeight));
    EXPECT_FLOAT_EQ(box->getBorder(), 5.f);
    EXPECT_FLOAT_EQ(box->getMaterial().density, 15.f);
    // Full restitution and no friction mean that the walls take no speed from a ball; with zero
    // gravity, balls fly straight between contacts.
    EXPECT_FLOAT_EQ(box->getMaterial().restitution, 1.f);
    EXPECT_FLOAT_EQ(box->getMaterial().friction, 0.f);
    EXPECT_EQ(play->state().physicsWorld->getGravity(), eng::Vec2(0, 0));
}

// Half the opacity is gone after one second, so the whole fade lasts two. The second half runs
// with the line's scheduler sped up, which must shorten the fade without any change to the game's
// own steps.
TEST_F(PlaySceneTest, RedLinePulsesOnItsOwnClock) {
    GamePlay* play = startGame();
    const uint8_t start = play->state().redLine->getOpacity();
    game.stepSeconds(1.f);
    EXPECT_NEAR(play->state().redLine->getOpacity(), start / 2, 3);

    // Three times as fast: the remaining second of the fade passes in a third of a second.
    play->state().redLineScheduler->setTimeScale(3.f);
    game.stepSeconds(1.f / 3);
    EXPECT_LE(play->state().redLine->getOpacity(), 2);
    EXPECT_FLOAT_EQ(play->state().redLine->getScaleY(), 0.2f);
}

// The fixture resets Macros before each test, and the first start shows that sound is off by
// default.
TEST_F(PlaySceneTest, MusicStartsOnEnterOnlyWithSoundOn) {
    startGame();
    EXPECT_EQ(countOf(game.musicPlayed(), "audio/game_bgm.mp3"), 0);

    // Sound must be switched on before the scene is shown, since the music starts in the enter
    // hook.
    Macros::getInstance()->soundOn = true;
    startGame();
    EXPECT_EQ(countOf(game.musicPlayed(), "audio/game_bgm.mp3"), 1);
    EXPECT_TRUE(game.musicPlaying());

    // Coming back from a covering scene with the music still on does not restart it.
    game.director().pushScene(eng::Scene::create());
    game.step();
    game.director().popScene();
    game.step();
    EXPECT_EQ(countOf(game.musicPlayed(), "audio/game_bgm.mp3"), 1);
}

// The sound of the skill stands for the listener having run: one event must add exactly one entry
// while the scene is shown and none while it is covered.
TEST_F(PlaySceneTest, RewardEventsReachTheSceneOnlyWhileItIsShownAndOnce) {
    startGame();
    eng::EventDispatcher* events = game.director().getEventDispatcher();
    const std::string skillSound = "audio/three_clear.mp3";

    events->dispatchCustomEvent("reward_use_skill");
    EXPECT_EQ(countOf(game.soundsPlayed(), skillSound), 1);

    game.director().pushScene(eng::Scene::create());
    game.step();
    events->dispatchCustomEvent("reward_use_skill");
    EXPECT_EQ(countOf(game.soundsPlayed(), skillSound), 1);

    game.director().popScene();
    game.step();
    events->dispatchCustomEvent("reward_use_skill");
    EXPECT_EQ(countOf(game.soundsPlayed(), skillSound), 2);

    // Twice more covered and uncovered: still one listener.
    for (int i = 0; i < 2; ++i) {
        game.director().pushScene(eng::Scene::create());
        game.step();
        game.director().popScene();
        game.step();
    }
    events->dispatchCustomEvent("reward_use_skill");
    EXPECT_EQ(countOf(game.soundsPlayed(), skillSound), 3);
}

// A launch and a board advance are both left pending when the scene is covered. Neither may happen
// during the cover, and both must happen after it, while the aim line being drawn must be gone.
TEST_F(PlaySceneTest, CoveredGameStandsStillAndComesBackWithoutItsAimLine) {
    GamePlay* play = startGame();
    game.stepSeconds(2.1f);  // manual stepping and the board advance are running
    // The point is up and slightly to the right of the aim origin, about 79 degrees above the
    // horizontal.
    const eng::Vec2 aim(play->state().aimOrigin.x + 30, play->state().aimOrigin.y + 150);
    // A release asks for the volley; a second touch-down draws an aim line again.
    game.touchDown(aim);
    game.touchUp(aim);
    game.touchDown(aim);
    ASSERT_NE(game.find("sportLine"), nullptr);
    ASSERT_TRUE(play->state().fireRequested);
    // This makes the advance pending as well, next to the requested launch.
    play->endVolley();

    // Covered before the next launch tick: no launch, no advance for as long as it stays covered.
    game.director().pushScene(eng::Scene::create());
    // This is many times longer than a launch tick, so a timer that went on running under the
    // cover would have fired the ball.
    game.stepSeconds(1.5f);
    EXPECT_TRUE(play->state().balls.empty());
    EXPECT_EQ(play->state().ballsLeft, 1);
    EXPECT_TRUE(play->state().turnOver);

    game.director().popScene();
    game.step();
    EXPECT_TRUE(game.find("sportLine") == nullptr);
    EXPECT_FALSE(play->state().turnOver);
    // The request made before the cover is still valid: the one ball leaves within a few steps
    // without a new touch, which takes the balls left from 1 to 0.
    ASSERT_TRUE(game.stepUntil([&] { return !play->state().balls.empty(); }, 10));
    EXPECT_EQ(play->state().ballsLeft, 0);
}

// The grant is made and the coins are stored while the game is covered, so the layer learns of
// both only on its return.
TEST_F(PlaySceneTest, GrantedContinueIsCarriedOutWhenTheSceneIsUncovered) {
    GamePlay* play = startGame();
    game.director().pushScene(eng::Scene::create());
    game.step();
    Macros::getInstance()->continueGranted = true;
    game.store().setInteger(SavedKeys::currentCoin, 33);
    game.director().popScene();
    game.step();

    // The flag must be cleared when it is acted on, or the next return to the scene would continue
    // the game again.
    EXPECT_FALSE(Macros::getInstance()->continueGranted);
    EXPECT_EQ(play->state().coins, 33);
    EXPECT_EQ(play->state().coinLabel->getString(), "33");
}

}  // namespace
