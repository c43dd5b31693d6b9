#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/play/GamePlay.h"
#include "game/screens/GamePause.h"
#include "game/services/Macros.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"

using screens_test::centreOf;
using screens_test::countOf;
using screens_test::press;

namespace {

class GamePauseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Macros::getInstance()->reset();
        Macros::getInstance()->soundOn = true;
        screens_test::prepareScreens(game);
        game.show(GamePlay::createScene());
        playing = game.all<GamePlay>().front();
        playScene = game.runningScene();
        playing->score = 77;
        game.director().pushScene(GamePause::createScene());
        game.step();
    }
    void TearDown() override { Macros::getInstance()->reset(); }

    eng::MenuItemSprite* continueButton() { return game.all<eng::MenuItemSprite>().at(0); }
    eng::MenuItemSprite* replayButton() { return game.all<eng::MenuItemSprite>().at(1); }

    GameHarness game;
    GamePlay* playing = nullptr;
    eng::Scene* playScene = nullptr;
};

TEST_F(GamePauseTest, ShowsBothButtonTexts) {
    EXPECT_EQ(game.labelTexts(), (std::vector<std::string>{"REPLAY", "CONTINUE"}));
}

TEST_F(GamePauseTest, ContinueReturnsToTheSameGame) {
    press(game, continueButton());
    game.step();
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click3.mp3"), 1);
    EXPECT_EQ(game.runningScene(), playScene);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    EXPECT_EQ(game.all<GamePlay>().front(), playing);
    EXPECT_EQ(playing->score, 77);
}

TEST_F(GamePauseTest, SecondContinuePressInTheSameFramePopsNothingMore) {
    const eng::Vec2 at = centreOf(continueButton());
    game.touchDown(at);
    game.touchUp(at);
    game.touchDown(at);
    game.touchUp(at);
    game.step(2);
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click3.mp3"), 1);
    EXPECT_EQ(game.runningScene(), playScene);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
}

TEST_F(GamePauseTest, ReplayStartsAFreshGameAndLeavesTheMusicRunning) {
    ASSERT_TRUE(game.musicPlaying());
    const auto tracksBefore = game.musicPlayed().size();

    press(game, replayButton());
    game.step();
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click3.mp3"), 1);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    std::vector<GamePlay*> games = game.all<GamePlay>();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games.front()->score, 0);
    EXPECT_EQ(games.front()->ballTotal, 1);
    EXPECT_TRUE(game.showsText("x1"));
    EXPECT_TRUE(game.musicPlaying());
    EXPECT_EQ(game.musicPlayed().size(), tracksBefore);
}

}  // namespace
