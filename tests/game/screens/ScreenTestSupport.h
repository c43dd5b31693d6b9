#pragma once
// Shared by the screen tests: the view and sprite sheets a launch would have set up, a fixture
// with a game just past loading, and presses on menu items at their centre, as a finger would.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Services.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/MenuItem.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameLoading.h"
#include "game/services/Macros.h"
#include "tests/harness/GameHarness.h"

namespace screens_test {

/// For tests that show a screen directly: installs the game's view (so screens built next see
/// the real visible size) and registers what the loading screen would have loaded (the menu
/// sheet and the lattice), and the shop's sheet, so that the shop opens at once.
inline void prepareScreens(GameHarness& game) {
    game.show(eng::Scene::create());
    eng::services().frames->addSpriteFramesWithFile("home_page.plist");
    GameLoading::registerPlayBackground(eng::services().textures->addImage("bg_image.pvr.ccz"));
    eng::services().frames->addSpriteFramesWithFile("shop_image.plist");
}

/// A headless game as loading leaves it: fresh game-wide state with the sound on, and the view
/// and sheets set up; the state is cleared again afterwards so tests never leak into each other.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Macros::getInstance()->reset();
        Macros::getInstance()->soundOn = true;
        prepareScreens(game);
    }
    void TearDown() override { Macros::getInstance()->reset(); }

    /// Whether exactly one game is on screen and it is a fresh one: no score, one ball, "x1".
    ::testing::AssertionResult oneFreshGame() const {
        const std::vector<GamePlay*> games = game.all<GamePlay>();
        if (games.size() != 1)
            return ::testing::AssertionFailure() << games.size() << " games on screen";
        if (games.front()->state().score != 0)
            return ::testing::AssertionFailure() << "score " << games.front()->state().score;
        if (games.front()->state().ballTotal != 1)
            return ::testing::AssertionFailure() << games.front()->state().ballTotal << " balls";
        if (!game.showsText("x1"))
            return ::testing::AssertionFailure() << "no \"x1\" on screen";
        return ::testing::AssertionSuccess();
    }

    GameHarness game;
};

/// The centre of `item` in design points.
inline eng::Vec2 centreOf(const eng::Node* item) {
    const eng::Size size = item->getContentSize();
    return item->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

/// Touches `item` down and up at its centre and runs one frame.
inline void press(GameHarness& game, const eng::Node* item) {
    game.tap(centreOf(item));
}

/// How many times `name` appears in `list`.
inline long countOf(const std::vector<std::string>& list, const std::string& name) {
    return std::count(list.begin(), list.end(), name);
}

}  // namespace screens_test
