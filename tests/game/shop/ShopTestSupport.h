#pragma once
// Shared by the shop tests: a headless game with the sprite sheets loaded, the shop opened by a
// press of the main menu's shop button, and the shop's buttons and cards found as a player
// would see them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayerMultiplexer.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "game/services/RewardResult.h"
#include "game/shop/CoinLayer.h"
#include "game/shop/ItemLayer.h"
#include "game/shop/ShopMain.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"

namespace shop_test {

inline constexpr const char* kNotEnough = "Coins are not enough";
inline constexpr const char* kNotReady = "Ad is not ready";

/// Frame shown by `picture`, a sprite ("" for anything else).
inline std::string frameOf(const eng::Node* picture) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(picture);
    return sprite != nullptr ? sprite->getSpriteFrameName() : "";
}

class ShopTest : public screens_test::ScreenTest {
  protected:
    /// Shows the main menu and presses its shop button; returns the shop layer.
    ShopMain* openFromMenu() {
        game.show(MainMenu::createScene());
        menu = dynamic_cast<MainMenu*>(game.runningScene());
        // The menu's items are play, sound and shop, in that order.
        screens_test::press(game, game.all<eng::MenuItemSprite>().at(2));
        game.step();
        return shop();
    }

    /// The shop layer on screen, or null.
    ShopMain* shop() const {
        std::vector<ShopMain*> shops = game.all<ShopMain>();
        return shops.empty() ? nullptr : shops.front();
    }
    ItemLayer* items() const { return static_cast<ItemLayer*>(shop()->tabLayers->getLayer(0)); }
    CoinLayer* coinTab() const { return static_cast<CoinLayer*>(shop()->tabLayers->getLayer(1)); }
    /// Card of skin `n` (1 to 6).
    eng::MenuItemSprite* card(int n) const { return items()->cards.at(n - 1); }
    /// Frames every card shows now, skins 1 to 6.
    std::vector<std::string> cardFrames() const {
        std::vector<std::string> out;
        for (eng::MenuItemSprite* c : items()->cards) out.push_back(frameOf(c->getNormalImage()));
        return out;
    }
    void tapCard(int n) { screens_test::press(game, card(n)); }
    void tapItemTab() { screens_test::press(game, shop()->itemTabButton); }
    void tapCoinTab() { screens_test::press(game, shop()->coinTabButton); }
    eng::MenuItemSprite* backButton() const {
        return game.findIf<eng::MenuItemSprite>([](eng::MenuItemSprite* item) {
            return frameOf(item->getNormalImage()) == "button_back.png";
        });
    }
    void tapBack() { screens_test::press(game, backButton()); }
    /// The coin tab's "+5" button (while the coin tab shows).
    eng::ui::Button* coinButton() const {
        return game.findIf<eng::ui::Button>([](eng::ui::Button*) { return true; });
    }
    void pressCoinButton() { game.tap(screens_test::centreOf(coinButton())); }

    /// Labels now on screen showing `text`.
    int shown(const std::string& text) const {
        return static_cast<int>(screens_test::countOf(game.labelTexts(), text));
    }
    int timesPlayed(const std::string& sound) const {
        return static_cast<int>(screens_test::countOf(game.soundsPlayed(), sound));
    }

    MainMenu* menu = nullptr;
};

}  // namespace shop_test
