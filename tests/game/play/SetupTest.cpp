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

namespace {

using play_test::PlaySceneTest;

// Play scenes are built in the headless harness and examined for what construction leaves in the
// layer, the node tree and the saved store, then for how the layer behaves while another scene
// covers it. Saved values are seeded before startGame, since the layer reads them as it is built;
// covering is done with pushScene and popScene, each followed by a frame. Some behaviour begins
// only two seconds into a game, so the waits matter. countOf counts a name in the harness's logs
// of music and sounds, which keep growing through a test, so expected counts are running totals.
long countOf(const std::vector<std::string>& list, const std::string& name) {
    return std::count(list.begin(), list.end(), name);
}

TEST_F(PlaySceneTest, NewGameStartsFreshWhateverWasSaved) {
    eng::KeyValueStore& store = game.store();
    // Each seeded value differs from what a new game or an empty store would give, so a kept value
    // and a reset one can be told apart.
    store.setInteger(SavedKeys::monsterCurrent, 15);
    store.setBool(SavedKeys::monsterOwned(1), false);
    store.setBool(SavedKeys::monsterOwned(3), true);
    store.setInteger(SavedKeys::bestScore, 40);
    store.setInteger(SavedKeys::currentCoin, 12);
    Macros::getInstance()->ballTotal = 9;

    GamePlay* play = startGame();
    // Long enough for an idle launch tick, which puts the launcher into the resting picture of the
    // equipped skin.
    game.stepSeconds(0.2f);

    // The equipped skin goes from 15 back to 11 and the first skin becomes owned again, while
    // ownership of other skins, the best score and the coins are kept.
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 11);
    EXPECT_TRUE(game.savedBool(SavedKeys::monsterOwned(1)));
    EXPECT_TRUE(game.savedBool(SavedKeys::monsterOwned(3)));
    EXPECT_EQ(play->ballCountLabel->getString(), "x1");
    EXPECT_EQ(play->scoreLabel->getString(), "0");
    EXPECT_EQ(play->bestScoreLabel->getString(), "40");
    EXPECT_EQ(play->coinLabel->getString(), "12");
    EXPECT_EQ(play->launcher->getSpriteFrameName(), "card_1_down.png");
    // The game-wide total must drop from 9 to 1 along with the layer's own count.
    EXPECT_EQ(Macros::getInstance()->ballTotal, 1);
    EXPECT_EQ(play->ballTotal, 1);
    EXPECT_EQ(play->volleyBalls, 1);
    EXPECT_EQ(play->readyToAim, 1);

    // A skin chosen during a game lasts only until the next game.
    store.setInteger(SavedKeys::monsterCurrent, 16);
    // A score left on the old layer must not carry over to the next one.
    play->score = 321;
    GamePlay* next = startGame();
    EXPECT_NE(next, play);
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 11);
    EXPECT_EQ(next->score, 0);
    EXPECT_EQ(next->ballTotal, 1);
}

TEST_F(PlaySceneTest, FreshInstallStartsWithNothingSavedAndEquipsTheFirstSkin) {
    // Keys that were never written read as 0 and false. Checking this first shows that the values
    // below were written by starting the game.
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 0);
    EXPECT_FALSE(game.savedBool(SavedKeys::monsterOwned(1)));

    GamePlay* play = startGame();
    EXPECT_EQ(play->coinLabel->getString(), "0");
    EXPECT_EQ(play->bestScoreLabel->getString(), "0");
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 11);
    EXPECT_TRUE(game.savedBool(SavedKeys::monsterOwned(1)));
    EXPECT_FALSE(game.savedBool(SavedKeys::monsterOwned(2)));
}

TEST_F(PlaySceneTest, TutorialIsBuiltForTheFirstGameOnly) {
    ASSERT_FALSE(game.savedBool(SavedKeys::showTutorial));
    startGame();
    EXPECT_NE(game.find("tutorialCircle"), nullptr);
    EXPECT_NE(game.find("tutorialFinger"), nullptr);
    EXPECT_NE(game.find("tutorialText"), nullptr);
    // Despite its name, the key is true once the tutorial has been built, and that is what keeps
    // it out of the second game.
    EXPECT_TRUE(game.savedBool(SavedKeys::showTutorial));

    startGame();
    EXPECT_EQ(game.find("tutorialCircle"), nullptr);
    EXPECT_EQ(game.find("tutorialFinger"), nullptr);
    EXPECT_EQ(game.find("tutorialText"), nullptr);
}

TEST_F(PlaySceneTest, ManualPhysicsAndTheBoardAdvanceStartAfterTwoSeconds) {
    GamePlay* play = startGame();
    // The matrix is stored row by row with seven columns, so row 6, column 2 is at 6 * 7 + 2 = 44.
    // Which columns of the top row are filled varies, so the first occupied one is searched for.
    int topCol = -1;
    for (int col = 0; col < 7 && topCol < 0; ++col) {
        if (play->blockMatrix[static_cast<size_t>(6 * 7 + col)] != nullptr)
            topCol = col;
    }
    // With no cell found, topCol would stay -1 and the lookup below would silently read the last
    // cell of row 5.
    ASSERT_GE(topCol, 0);
    BlockSprite* cell = play->blockMatrix[static_cast<size_t>(6 * 7 + topCol)];
    // The advance is requested at once, so the only thing holding it back is the two-second delay.
    play->turnOver = true;

    // The waits of 1.9 and 0.2 seconds put the checks on either side of the two-second mark.
    game.stepSeconds(1.9f);
    EXPECT_TRUE(play->physicsWorld->isAutoStep());
    EXPECT_EQ(cell->getRow(), 6);
    EXPECT_TRUE(play->turnOver);

    game.stepSeconds(0.2f);
    EXPECT_FALSE(play->physicsWorld->isAutoStep());
    // The pending advance is carried out once: the cell goes from row 6 to row 5 and the request
    // is cleared.
    EXPECT_EQ(cell->getRow(), 5);
    EXPECT_FALSE(play->turnOver);
}

TEST_F(PlaySceneTest, HeadUpDisplayLauncherAndWallsSitWhereTheLayoutPutsThem) {
    GamePlay* play = startGame();
    const float W = play->visibleSize.width;
    const float H = play->visibleSize.height;
    const float barHeight = play->titleBar->getContentSize().height;
    // Several positions below are derived from the bar height; with a height of zero they would no
    // longer test the offset.
    ASSERT_GT(barHeight, 0.f);

    EXPECT_EQ(play->titleBar->getPosition(), eng::Vec2(W / 2, H - barHeight / 2));
    EXPECT_EQ(play->scoreLabel->getPosition(), eng::Vec2(W / 2, H - barHeight / 2));
    EXPECT_EQ(play->ballCountLabel->getPosition(), eng::Vec2(W / 2, 60));
    EXPECT_FLOAT_EQ(play->bestScoreLabel->getPositionY(), H - 60);
    EXPECT_FLOAT_EQ(play->coinLabel->getPositionY(), H - 60);
    EXPECT_FLOAT_EQ(play->launcher->getPositionX(), W / 2);
    EXPECT_NEAR(play->launcher->getPositionY(), 90, 2.f);  // hopping in place
    EXPECT_EQ(play->launcher->getLocalZOrder(), 1);
    // The aim origin is half the launcher's height above its resting height of 90. It does not
    // follow the hop, so aiming stays steady.
    EXPECT_EQ(play->aimOrigin, eng::Vec2(W / 2, 90 + play->launcher->getContentSize().height / 2));
    EXPECT_EQ(play->redLine->getPosition(), eng::Vec2(W / 2, 90));
    EXPECT_EQ(play->blockBatch->getLocalZOrder(), 1);

    auto* walls = dynamic_cast<eng::PhysicsBody*>(play->wallNode->getPhysicsBody());
    ASSERT_NE(walls, nullptr);
    EXPECT_EQ(play->wallNode->getPosition(), eng::Vec2(W / 2, H / 2));
    EXPECT_FALSE(walls->isDynamic());
    EXPECT_EQ(walls->getCategoryBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(walls->getCollisionBitmask(), 0xFFFFFFFFu);
    // 15 sets the four lowest bits, so a contact is reported for any body with one of them in its
    // category.
    EXPECT_EQ(walls->getContactTestBitmask(), 15u);
    EXPECT_EQ(walls->getGroup(), 0);
    const eng::PhysicsShape* box = walls->getFirstShape();
    EXPECT_EQ(box->getType(), eng::PhysicsShape::Type::EdgeBox);
    // The box is centred on the screen and shorter by two bar heights, so it runs from barHeight
    // to H - barHeight. With H = 480 and a bar of 40 it would be 400 high, from 40 to 440.
    EXPECT_EQ(box->getSize(), eng::Size(W, H - 2 * barHeight));
    EXPECT_FLOAT_EQ(box->getBorder(), 5.f);
    EXPECT_FLOAT_EQ(box->getMaterial().density, 15.f);
    // Full restitution, no friction and no gravity together let a ball leave a wall as fast as it
    // came.
    EXPECT_FLOAT_EQ(box->getMaterial().restitution, 1.f);
    EXPECT_FLOAT_EQ(box->getMaterial().friction, 0.f);
    EXPECT_EQ(play->physicsWorld->getGravity(), eng::Vec2(0, 0));
}

TEST_F(PlaySceneTest, RedLinePulsesOnItsOwnClock) {
    GamePlay* play = startGame();
    const uint8_t start = play->redLine->getOpacity();
    game.stepSeconds(1.f);
    // The fade to nothing takes two seconds, so half of the opacity is left after one. The
    // tolerance allows for frame steps and rounding.
    EXPECT_NEAR(play->redLine->getOpacity(), start / 2, 3);

    // Three times as fast: the remaining second of the fade passes in a third of a second.
    play->redLineScheduler->setTimeScale(3.f);
    game.stepSeconds(1.f / 3);
    EXPECT_LE(play->redLine->getOpacity(), 2);
    EXPECT_FLOAT_EQ(play->redLine->getScaleY(), 0.2f);
}

TEST_F(PlaySceneTest, MusicStartsOnEnterOnlyWithSoundOn) {
    startGame();
    EXPECT_EQ(countOf(game.musicPlayed(), "audio/game_bgm.mp3"), 0);

    // The flag is read when the scene is entered, so it has to be set before the next game starts.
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

TEST_F(PlaySceneTest, RewardEventsReachTheSceneOnlyWhileItIsShownAndOnce) {
    startGame();
    eng::EventDispatcher* events = game.director().getEventDispatcher();
    // The sound played in answer to the event serves as the count of how often the layer received
    // it.
    const std::string skillSound = "audio/three_clear.mp3";

    events->dispatchCustomEvent("reward_use_skill");
    EXPECT_EQ(countOf(game.soundsPlayed(), skillSound), 1);

    game.director().pushScene(eng::Scene::create());
    game.step();
    events->dispatchCustomEvent("reward_use_skill");
    // An event sent while the scene is covered is lost, not kept for later: after the return the
    // count rises by one, for the new event alone.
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
    // One more than before. A listener left behind by any of the earlier covers would have
    // answered too and raised the count further.
    EXPECT_EQ(countOf(game.soundsPlayed(), skillSound), 3);
}

TEST_F(PlaySceneTest, CoveredGameStandsStillAndComesBackWithoutItsAimLine) {
    GamePlay* play = startGame();
    game.stepSeconds(2.1f);  // manual stepping and the board advance are running
    // Up and slightly to the right of the aim origin, a direction in which a shot can be fired.
    const eng::Vec2 aim(play->aimOrigin.x + 30, play->aimOrigin.y + 150);
    game.touchDown(aim);
    game.step();
    ASSERT_NE(game.find("sportLine"), nullptr);
    // Set by hand to leave a shot and a board advance pending at the moment the scene is covered.
    play->fireRequested = true;
    play->aimTarget = aim;
    play->turnOver = true;

    // Covered before the next launch tick: no launch, no advance for as long as it stays covered.
    game.director().pushScene(eng::Scene::create());
    // Far longer than a launch tick, so a schedule still running under the cover would have
    // launched the ball.
    game.stepSeconds(1.5f);
    EXPECT_TRUE(play->balls.empty());
    EXPECT_EQ(play->ballsLeft, 1);
    EXPECT_TRUE(play->turnOver);

    game.director().popScene();
    game.step();
    EXPECT_TRUE(game.find("sportLine") == nullptr);
    // The first frame after the return already carries out the advance that was held back.
    EXPECT_FALSE(play->turnOver);
    ASSERT_TRUE(game.stepUntil([&] { return !play->balls.empty(); }, 10));
    EXPECT_EQ(play->ballsLeft, 0);
}

TEST_F(PlaySceneTest, GrantedContinueIsCarriedOutWhenTheSceneIsUncovered) {
    GamePlay* play = startGame();
    game.director().pushScene(eng::Scene::create());
    game.step();
    // Set while the scene is covered, so the layer can only notice it when it is entered again.
    Macros::getInstance()->continueGranted = true;
    game.store().setInteger(SavedKeys::currentCoin, 33);
    game.director().popScene();
    game.step();

    // The grant is used up on return, so uncovering the scene another time does not carry it out
    // again.
    EXPECT_FALSE(Macros::getInstance()->continueGranted);
    EXPECT_EQ(play->coins, 33);
    EXPECT_EQ(play->coinLabel->getString(), "33");
}

}  // namespace
