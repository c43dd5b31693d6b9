// Escape is the desktop's back key: it pauses a game, resumes it from the pause screen and
// leaves the shop, each exactly as that screen's own button does, and only once per press.

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameOver.h"
#include "game/screens/GamePause.h"
#include "game/shop/ShopMain.h"
#include "host/InputSink.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/PlaySetUp.h"

namespace {

class EscapeKeyTest : public screens_test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        game.show(GamePlay::createScene());
        play = game.all<GamePlay>().at(0);
        input = std::make_unique<InputSink>(game.engine());
    }
    template <class T>
    bool onTop() {
        return !game.all<T>(game.runningScene()).empty();
    }
    size_t depth() { return game.director().getSceneStackSize(); }

    GamePlay* play = nullptr;
    std::unique_ptr<InputSink> input;
};

TEST_F(EscapeKeyTest, PausesThenResumesTheSameGame) {
    PlaySetUp::score(*play, 7);
    input->pressEscape();
    game.step();
    ASSERT_TRUE(onTop<GamePause>());
    EXPECT_EQ(depth(), 2u);

    input->pressEscape();
    game.step();
    EXPECT_EQ(depth(), 1u);
    ASSERT_TRUE(onTop<GamePlay>());
    EXPECT_EQ(game.all<GamePlay>().at(0), play);
    EXPECT_EQ(play->state().score, 7);
    // The continue's click, as the button gives it.
    EXPECT_EQ(screens_test::countOf(game.soundsPlayed(), "audio/click3.mp3"), 2);
}

TEST_F(EscapeKeyTest, TwoPressesInOneFrameCountOnce) {
    input->pressEscape();
    input->pressEscape();
    game.step();
    EXPECT_EQ(depth(), 2u);
    EXPECT_TRUE(onTop<GamePause>());

    // On the pause screen: the second press must not pop the game under it.
    input->pressEscape();
    input->pressEscape();
    game.step();
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(onTop<GamePlay>());
}

TEST_F(EscapeKeyTest, InTheShopItIsTheBackButton) {
    play->purchase();
    game.step();
    ASSERT_TRUE(onTop<ShopMain>());
    input->pressEscape();
    input->pressEscape();
    game.step();
    EXPECT_EQ(depth(), 1u);
    EXPECT_TRUE(onTop<GamePlay>());
    EXPECT_EQ(game.all<GamePlay>().at(0), play);
}

TEST_F(EscapeKeyTest, OnTheGameOverScreenItDoesNothing) {
    game.director().pushScene(GameOver::createScene());
    game.step();
    input->pressEscape();
    game.step(2);
    EXPECT_EQ(depth(), 2u);
    EXPECT_TRUE(onTop<GameOver>());
}

}  // namespace
