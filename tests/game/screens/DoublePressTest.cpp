// Two taps on one button before a frame runs (a quick double tap during a slow frame): every
// button that pushes, pops or replaces a scene acts once, and the game runs on.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/TransitionFade.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameOver.h"
#include "game/screens/GamePause.h"
#include "game/screens/MainMenu.h"
#include "game/shop/ShopMain.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"

using screens_test::centreOf;
using screens_test::countOf;

namespace {

// The screen a scene of the stack shows, by the game's type of it.
std::string screenOf(eng::Scene* scene) {
    // The menu and the fade are scene classes of their own, while the other screens are recognised
    // by a direct child of the scene. A fade still on the stack gets its own name, so an
    // unfinished transition shows up in a comparison of stacks.
    if (dynamic_cast<MainMenu*>(scene) != nullptr)
        return "MainMenu";
    if (dynamic_cast<eng::TransitionFade*>(scene) != nullptr)
        return "fade";
    for (eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<GamePlay*>(child) != nullptr)
            return "GamePlay";
        if (dynamic_cast<GamePause*>(child) != nullptr)
            return "GamePause";
        if (dynamic_cast<GameOver*>(child) != nullptr)
            return "GameOver";
        if (dynamic_cast<ShopMain*>(child) != nullptr)
            return "ShopMain";
    }
    return "?";
}

// The situation a case begins in; reach() builds it from a newly created menu or game.
enum class Start { Menu, Play, Paused, Lost, ShopOverMenu, ShopOverPlay };

struct DoublePress {
    const char* button;
    Start start;
    // Frame of the button's normal picture.
    const char* frame;
    // The sound one press makes, or null for a silent button.
    const char* click;
    // Names from screenOf(), bottom of the stack first, so back() is the screen the player sees.
    std::vector<std::string> stackAfter;
};

// Googletest finds this by argument-dependent lookup and prints the case by name instead of as raw
// bytes.
void PrintTo(const DoublePress& c, std::ostream* out) {
    *out << c.button;
}

class DoublePressTest : public screens_test::ScreenTest,
                        public ::testing::WithParamInterface<DoublePress> {
  protected:
    std::vector<std::string> stack() {
        std::vector<std::string> out;
        for (eng::Scene* scene : game.director().getSceneStack()) out.push_back(screenOf(scene));
        return out;
    }

    eng::MenuItemSprite* button(const char* frame) const {
        // Matches a button by its picture, not its place in the tree. An item whose normal image
        // is not a sprite is passed over, and callers check for null when nothing matches.
        return game.findIf<eng::MenuItemSprite>([frame](eng::MenuItemSprite* item) {
            auto* normal = dynamic_cast<eng::Sprite*>(item->getNormalImage());
            return normal != nullptr && normal->getSpriteFrameName() == frame;
        });
    }

    // One press with its frame, as a player gets to the screen under test.
    void pressOnce(const char* frame) {
        eng::MenuItemSprite* item = button(frame);
        ASSERT_NE(item, nullptr) << frame;
        screens_test::press(game, item);
        game.step();
    }

    // Shows the bottom scene first, then gets to the screen above it by pressing the real button.
    // Lost is the exception: the game-over screen is pushed directly, with no game played to its
    // end.
    void reach(Start start) {
        const bool fromMenu = start == Start::Menu || start == Start::ShopOverMenu;
        // The cast gives both branches of the conditional one common pointer type.
        game.show(fromMenu ? static_cast<eng::Scene*>(MainMenu::createScene())
                           : GamePlay::createScene());
        switch (start) {
            case Start::Paused:
                pressOnce("pause_button.png");
                break;
            case Start::Lost:
                game.director().pushScene(GameOver::createScene());
                game.step();
                break;
            case Start::ShopOverMenu:
                pressOnce("home_shop.png");
                break;
            case Start::ShopOverPlay:
                pressOnce("shop_button.png");
                break;
            // Menu and Play are already in place once their scene is shown.
            default:
                break;
        }
    }
};

TEST_P(DoublePressTest, TwoTapsInOneFrameActOnceAndTheGameRunsOn) {
    const DoublePress& c = GetParam();
    reach(c.start);
    eng::MenuItemSprite* item = button(c.frame);
    ASSERT_NE(item, nullptr) << c.frame;
    // Getting to the start may already have made the same sound: PauseContinue first presses the
    // pause button, which also plays click3. Only the difference from this count belongs to the
    // taps under test.
    const long clicksBefore = c.click ? countOf(game.soundsPlayed(), c.click) : 0;
    // Read once, before the first tap, so both taps land on the same point whatever the first one
    // does to the screen.
    const eng::Vec2 at = centreOf(item);
    for (int tap = 0; tap < 2; ++tap) {
        game.touchDown(at);
        game.touchUp(at);
    }

    const uint64_t framesBefore = game.director().getTotalFrames();
    // Long enough for the menu's 0.5 s fade to end.
    game.stepSeconds(1.0f);
    // One second at 60 frames a second; a smaller count would mean the director stopped drawing on
    // the way.
    EXPECT_EQ(game.director().getTotalFrames(), framesBefore + 60);
    EXPECT_TRUE(game.director().isAnimating());
    EXPECT_EQ(stack(), c.stackAfter);
    // The scene being run and the top of the stack agree only when no scene change is left
    // waiting.
    EXPECT_EQ(game.runningScene(), game.director().getTopScene());
    if (c.click != nullptr) {
        EXPECT_EQ(countOf(game.soundsPlayed(), c.click) - clicksBefore, 1);
    }
    // Covers replaced games and also PauseContinue and ShopBackToPlay, where the game beneath was
    // started by reach() and not played.
    if (c.stackAfter.back() == "GamePlay") {
        EXPECT_TRUE(oneFreshGame());
    }
}

const char* const kClick3 = "audio/click3.mp3";

// The two replay rows share a picture but differ in screen and sound. The shop's back buttons have
// a null click, so the sound check is skipped for them. The last argument names each test after
// its button, which therefore has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    SceneButtons, DoublePressTest,
    ::testing::Values(
        DoublePress{"MenuPlay", Start::Menu, "home_play.png", kClick3, {"GamePlay"}},
        DoublePress{"MenuShop", Start::Menu, "home_shop.png", kClick3, {"MainMenu", "ShopMain"}},
        DoublePress{
            "PauseButton", Start::Play, "pause_button.png", kClick3, {"GamePlay", "GamePause"}},
        DoublePress{
            "PlayShopButton", Start::Play, "shop_button.png", kClick3, {"GamePlay", "ShopMain"}},
        DoublePress{
            "PauseContinue", Start::Paused, "button_continue_10s.png", kClick3, {"GamePlay"}},
        DoublePress{"PauseReplay", Start::Paused, "button_replay.png", kClick3, {"GamePlay"}},
        DoublePress{
            "GameOverReplay", Start::Lost, "button_replay.png", "audio/click.mp3", {"GamePlay"}},
        DoublePress{
            "ShopBackToMenu", Start::ShopOverMenu, "button_back.png", nullptr, {"MainMenu"}},
        DoublePress{
            "ShopBackToPlay", Start::ShopOverPlay, "button_back.png", nullptr, {"GamePlay"}}),
    [](const auto& info) { return std::string(info.param.button); });

}  // namespace
