// The shop opened from the play scene's shop button: only between volleys, and the game below
// picks up the coins and the skin chosen in the shop when it is back on screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayerMultiplexer.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/services/AdBridge.h"
#include "game/services/RewardResult.h"
#include "game/services/SavedKeys.h"
#include "game/shop/ItemLayer.h"
#include "game/shop/ShopMain.h"
#include "tests/game/play/BoardEditing.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace {

using screens_test::press;

// Lookups here go through the running scene, so while the shop is on top they find its nodes and
// not the play scene's. `play` still points at the covered layer, which stays readable.
class ShopOverPlayTest : public play_test::EditedBoardTest {
  protected:
    void SetUp() override {
        EditedBoardTest::SetUp();
        startWithEmptyBoard();
    }

    /// The item on screen whose normal picture is frame `frame`, or null.
    eng::MenuItemSprite* itemShowing(const std::string& frame) const {
        // An item whose normal picture is missing or not a sprite fails the cast and is passed
        // over.
        return game.findIf<eng::MenuItemSprite>([&](eng::MenuItemSprite* item) {
            auto* sprite = dynamic_cast<eng::Sprite*>(item->getNormalImage());
            return sprite != nullptr && sprite->getSpriteFrameName() == frame;
        });
    }
    void pressShopButton() {
        eng::MenuItemSprite* button = itemShowing("shop_button.png");
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(button, nullptr);
        press(game, button);
        // A scene change shows in the running scene only after a frame.
        game.step();
    }
    void pressBack() {
        eng::MenuItemSprite* back = itemShowing("button_back.png");
        ASSERT_NE(back, nullptr);
        press(game, back);
        game.step();
    }
    ShopMain* shop() const {
        std::vector<ShopMain*> shops = game.all<ShopMain>();
        return shops.empty() ? nullptr : shops.front();
    }
    // Needs the shop on screen: neither a null shop() nor the layer's type is checked.
    ItemLayer* items() const { return static_cast<ItemLayer*>(shop()->tabLayers->getLayer(0)); }
    std::string launcherFrame() const { return play->state().launcher->getSpriteFrameName(); }
};

TEST_F(ShopOverPlayTest, ShopButtonBetweenVolleysPushesTheShopAndBackResumesTheGame) {
    // Sounds add up from the start of the game, so the test compares counts before and after.
    const int clicks = timesPlayed("audio/click3.mp3");
    const int ballTotal = play->state().ballTotal;
    pressShopButton();
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(timesPlayed("audio/click3.mp3"), clicks + 1);
    // Two scenes mean the shop was pushed over the game, not put in its place.
    EXPECT_EQ(game.director().getSceneStackSize(), 2u);
    // A new game has equipped the first skin.
    EXPECT_EQ(static_cast<eng::Sprite*>(items()->cards[0]->getNormalImage())->getSpriteFrameName(),
              "card_1_equip.png");

    pressBack();
    EXPECT_TRUE(game.all<ShopMain>().empty());
    ASSERT_EQ(game.all<GamePlay>().size(), 1u);
    // The same pointer shows that the old layer came back rather than a new one being built.
    EXPECT_EQ(game.all<GamePlay>().front(), play);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    EXPECT_EQ(play->state().readyToAim, 1);
    EXPECT_EQ(play->state().ballTotal, ballTotal);
}

TEST_F(ShopOverPlayTest, DuringAVolleyTheShopButtonOnlyClicks) {
    fireStraightUp();
    // The press must wait for readyToAim to drop to 0, since before that the shop would still
    // open. 60 frames are one second.
    ASSERT_TRUE(game.stepUntil([&] { return play->state().readyToAim == 0; }, 60));
    const int clicks = timesPlayed("audio/click3.mp3");
    pressShopButton();
    // The click proves that the press reached the button, so the missing shop below is a refusal
    // and not a missed touch.
    EXPECT_EQ(timesPlayed("audio/click3.mp3"), clicks + 1);
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
}

TEST_F(ShopOverPlayTest, CoinsEarnedInTheShopShowInTheGameOnReturn) {
    // The signature takes an int and returns a boolean. This handler only accepts the request; the
    // reward comes from the jniRewardResult call below.
    game.java().registerBool(AdBridge::className, "requestRewardAD", "(I)Z",
                             [](int) { return true; });
    const int coinsBefore = play->state().coins;
    pressShopButton();
    press(game, shop()->coinTabButton);
    // The match accepts every Button, so the first one in drawing order is pressed.
    press(game, game.findIf<eng::ui::Button>([](eng::ui::Button*) { return true; }));
    jniRewardResult(4, 1);
    // Checking the store first separates a reward that was not saved from a game that did not pick
    // it up.
    ASSERT_EQ(game.savedInt(SavedKeys::currentCoin), coinsBefore + 5);

    pressBack();
    game.step();
    EXPECT_EQ(play->state().coins, coinsBefore + 5);
    EXPECT_EQ(play->state().coinLabel->getString(), std::to_string(coinsBefore + 5));
}

// cardTapped counts from 1. Tapping card 3 saves 13 and shows card_3_down.png; tapping card 1,
// already equipped, saves 0 and shows monster1_down.png.
struct SkinCase {
    const char* name;
    int cardTapped;
    int monsterCurrent;
    const char* launcher;
};

// The base fixture is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ShopSkinOverPlay : public ShopOverPlayTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(ShopSkinOverPlay, SkinChosenInTheShopReachesTheLauncher) {
    const SkinCase c = GetParam();
    game.store().setBool(SavedKeys::monsterOwned(3), true);
    pressShopButton();
    // Cards are indexed from 0, so card 3 is at(2).
    press(game, items()->cards.at(c.cardTapped - 1));
    ASSERT_EQ(game.savedInt(SavedKeys::monsterCurrent), c.monsterCurrent);

    pressBack();
    // 0.3 s is 18 frames.
    game.stepSeconds(0.3f);
    EXPECT_EQ(launcherFrame(), c.launcher);
}

// The name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Choices, ShopSkinOverPlay,
                         ::testing::Values(SkinCase{"EquipThird", 3, 13, "card_3_down.png"},
                                           SkinCase{"TakeOffFirst", 1, 0, "monster1_down.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
