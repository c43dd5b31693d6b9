// The shop layer: the tab buttons and what they show, the back button, and the coins credited
// when a rewarded ad from the shop comes back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "game/services/SavedKeys.h"
#include "tests/game/shop/ShopTestSupport.h"

namespace {

using shop_test::frameOf;
using shop_test::kNotReady;
using shop_test::ShopTest;

// Reads the shop's state from what is on screen: the pictures on the tab buttons, the layers in
// the scene's tree and the coin sprites in flight.
class ShopTabsTest : public ShopTest {
  protected:
    /// Frames of the two tab buttons, normal then pressed: skin tab first.
    std::vector<std::string> tabFrames() const {
        return {frameOf(shop()->itemTabButton->getNormalImage()),
                frameOf(shop()->itemTabButton->getSelectedImage()),
                frameOf(shop()->coinTabButton->getNormalImage()),
                frameOf(shop()->coinTabButton->getSelectedImage())};
    }
    /// Which tab layers are in the running scene's tree.
    bool showsItems() const { return !game.all<ItemLayer>().empty(); }
    // The multiplexer keeps the hidden tab out of the tree, so an empty result means hidden, not
    // destroyed. The hidden layer can still be reached through tabLayers.
    bool showsCoins() const { return !game.all<CoinLayer>().empty(); }

    // The animation is recognised by its frame name, so another sprite using "watch_coin.png"
    // would be counted too.
    std::vector<eng::Sprite*> coinAnimations() const {
        std::vector<eng::Sprite*> out;
        for (eng::Sprite* s : game.all<eng::Sprite>()) {
            if (s->getSpriteFrameName() == "watch_coin.png")
                out.push_back(s);
        }
        return out;
    }
};

// The order is that of tabFrames(). The tab being shown has the same picture for normal and
// pressed, so pressing it changes nothing to the eye; the other is dark until pressed.
const std::vector<std::string> kSkinTabFrames = {"button_Item_blue.png", "button_Item_blue.png",
                                                 "button_coins_dark.png", "button_coins_green.png"};
const std::vector<std::string> kCoinTabFrames = {"button_Item_dark.png", "button_Item_blue.png",
                                                 "button_coins_green.png",
                                                 "button_coins_green.png"};

// The sounds are counted after the shop has opened, because the menu's shop button clicks. The
// total must then stay the same through three tab presses, including the one on the tab already
// shown.
TEST_F(ShopTabsTest, OpensOnTheSkinTabAndTheTabButtonsSwitchSilently) {
    openFromMenu();
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(game.find("layers"), shop()->tabLayers);
    EXPECT_EQ(tabFrames(), kSkinTabFrames);
    EXPECT_TRUE(showsItems());
    EXPECT_FALSE(showsCoins());
    const size_t soundsAtOpening = game.soundsPlayed().size();

    tapCoinTab();
    EXPECT_EQ(tabFrames(), kCoinTabFrames);
    EXPECT_FALSE(showsItems());
    EXPECT_TRUE(showsCoins());

    // The tab already shown stays as it is.
    tapCoinTab();
    EXPECT_EQ(tabFrames(), kCoinTabFrames);
    EXPECT_TRUE(showsCoins());

    tapItemTab();
    EXPECT_EQ(tabFrames(), kSkinTabFrames);
    EXPECT_TRUE(showsItems());
    EXPECT_FALSE(showsCoins());
    EXPECT_EQ(game.soundsPlayed().size(), soundsAtOpening);
}

// Both layers must survive being hidden, which the pointer comparisons check. A tab rebuilt on
// each switch would lose its card pictures and its running notice.
TEST_F(ShopTabsTest, EachTabKeepsItsStateWhileTheOtherShows) {
    game.store().setInteger(SavedKeys::currentCoin, 30);
    openFromMenu();
    ItemLayer* skinTab = items();
    tapCard(1);
    ASSERT_EQ(frameOf(card(1)->getNormalImage()), "card_1_unequip.png");

    tapCoinTab();
    CoinLayer* coins = coinTab();
    pressCoinButton();  // no ad service: a notice
    ASSERT_EQ(shown(kNotReady), 1);
    game.stepSeconds(1.0f);

    tapItemTab();
    EXPECT_EQ(items(), skinTab);
    EXPECT_EQ(frameOf(card(1)->getNormalImage()), "card_1_unequip.png");
    EXPECT_EQ(shown(kNotReady), 0);
    // Hidden, the notice's time stands still.
    game.stepSeconds(3.0f);

    // The notice had used 1.0 s before it was hidden, and the 3.0 s spent hidden do not count.
    // Another 0.8 s makes 1.8 s, still showing; 0.3 s more makes 2.1 s, past its 2 s.
    tapCoinTab();
    EXPECT_EQ(coinTab(), coins);
    EXPECT_EQ(shown(kNotReady), 1);
    game.stepSeconds(0.8f);
    EXPECT_EQ(shown(kNotReady), 1);
    game.stepSeconds(0.3f);
    EXPECT_EQ(shown(kNotReady), 0);
}

TEST_F(ShopTabsTest, EveryOpeningStartsOnTheSkinTab) {
    openFromMenu();
    tapCoinTab();
    tapBack();
    game.step();
    ASSERT_EQ(game.runningScene(), menu);

    // Pressed on the menu that is already running, since openFromMenu() would show a new one. Item
    // 2 is the shop button, after play and sound.
    screens_test::press(game, game.all<eng::MenuItemSprite>().at(2));
    game.step();
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(shop()->tabLayers->getEnabledLayerIndex(), 0);
    EXPECT_EQ(tabFrames(), kSkinTabFrames);
    EXPECT_TRUE(showsItems());
}

// Positions are centres, so half a button's width goes into each sum. With a width of 320 the
// centre line is at 160: the skin button ends at 150 and the coin button starts at 170, whatever
// their widths.
TEST_F(ShopTabsTest, LayoutAroundTheCentreLine) {
    openFromMenu();
    ShopMain* s = shop();
    const float W = s->visibleSize.width;
    const float H = s->visibleSize.height;
    EXPECT_EQ(W, 320.f);
    const float itemHalf = s->itemTabButton->getContentSize().width / 2;
    const float coinHalf = s->coinTabButton->getContentSize().width / 2;
    EXPECT_EQ(s->itemTabButton->getPosition(), eng::Vec2(W / 2 - itemHalf - 10, H / 2 + 100));
    EXPECT_EQ(s->coinTabButton->getPosition(), eng::Vec2(W / 2 + coinHalf + 10, H / 2 + 100));
    eng::MenuItemSprite* back = backButton();
    ASSERT_NE(back, nullptr);
    const eng::Size backSize = back->getContentSize();
    // Leaves 10 units between the button and both the left and the top edge of the screen.
    EXPECT_EQ(back->getPosition(),
              eng::Vec2(backSize.width / 2 + 10, H - 10 - backSize.height / 2));
    // Both tabs span the width and end at the top of the cards.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s->tabLayers->getLayer(i)->getContentSize(), eng::Size(W, H / 2 + 50)) << i;
    }
}

// The saved coins are set to 12 after opening, so a late credit would show as 17. The sound count
// is also taken after opening, which makes any sound from the back button visible.
TEST_F(ShopTabsTest, BackPopsToTheMenuAsItWasAndDropsTheRewardListener) {
    openFromMenu();
    game.store().setInteger(SavedKeys::currentCoin, 12);
    const size_t soundsBefore = game.soundsPlayed().size();
    tapBack();
    game.step();

    EXPECT_EQ(game.runningScene(), menu);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    EXPECT_EQ(game.soundsPlayed().size(), soundsBefore);
    EXPECT_TRUE(game.all<ShopMain>().empty());

    // A late reward finds no shop to credit.
    jniRewardResult(4, 1);
    game.stepSeconds(0.5f);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 12);
}

// With no frame between the release and the reward, the shop is still the running scene. The
// listener must therefore be dropped when back is pressed and not when the scene goes away.
TEST_F(ShopTabsTest, RewardArrivingRightAfterBackIsNotCredited) {
    openFromMenu();
    const eng::Vec2 back = screens_test::centreOf(backButton());
    game.touchDown(back);
    game.touchUp(back);
    // The shop is still the scene on screen until the next frame.
    jniRewardResult(4, 1);
    game.step();
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 0);
    EXPECT_EQ(game.runningScene(), menu);
}

// Popping the scene directly skips backCallBack(), so here the listener has to go with the shop
// itself. If it stayed registered, the reward would reach a shop that has left the stack.
TEST_F(ShopTabsTest, ShopPoppedWithoutItsBackButtonLeavesNoListenerBehind) {
    openFromMenu();
    game.director().popScene();
    game.step(2);
    ASSERT_EQ(game.runningScene(), menu);

    jniRewardResult(4, 1);
    game.step();
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 0);
}

// The balance goes from 3 to 8 inside the reward call, before any frame is stepped. The sprite
// that follows is decoration and carries no coins.
TEST_F(ShopTabsTest, RewardCreditsFiveCoinsWithACoinAnimationAtTheCentre) {
    game.store().setInteger(SavedKeys::currentCoin, 3);
    openFromMenu();
    jniRewardResult(4, 1);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 8);

    std::vector<eng::Sprite*> coins = coinAnimations();
    ASSERT_EQ(coins.size(), 1u);
    eng::Sprite* coin = coins.front();
    EXPECT_EQ(coin->getParent(), shop());
    EXPECT_EQ(coin->getPosition(),
              eng::Vec2(shop()->visibleSize.width / 2, shop()->visibleSize.height / 2));
    EXPECT_FLOAT_EQ(coin->getScale(), 0.8f);
    // Drawn over the tab and under the buttons.
    const auto& children = shop()->getChildren();
    // Gives a child's place in the shop's list. Among children of equal z-order a later place is
    // drawn on top, so the coin must come after the tab layers. The z-order check that follows
    // keeps it below the menu holding the buttons.
    const auto at = [&](eng::Node* n) { return std::find(children.begin(), children.end(), n); };
    EXPECT_GT(at(coin), at(shop()->tabLayers));
    EXPECT_LT(coin->getLocalZOrder(), shop()->itemTabButton->getParent()->getLocalZOrder());

    // The coin starts at scale 0.8, has reached 0.9 by 2.0 s without having faded out, and is
    // removed by 3.05 s.
    game.stepSeconds(2.0f);
    EXPECT_NEAR(coin->getScale(), 0.9f, 1e-3);
    EXPECT_GT(coin->getOpacity(), 0);
    game.stepSeconds(1.05f);
    EXPECT_TRUE(coinAnimations().empty());
}

// Result 3 earns the same as result 1. The second reward comes 0.5 s into the first animation, so
// both coins are on screen at once and neither replaces the other.
TEST_F(ShopTabsTest, TwoRewardsAddTenCoinsWithTwoAnimations) {
    openFromMenu();
    jniRewardResult(4, 1);
    game.stepSeconds(0.5f);
    jniRewardResult(4, 3);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 10);
    EXPECT_EQ(coinAnimations().size(), 2u);
}

TEST_F(ShopTabsTest, UnearnedRewardsAndOtherKindsCreditNothing) {
    openFromMenu();
    // Covers both reasons to refuse: kind 4 with a result of 0 or below, and other kinds with a
    // result that would otherwise earn. Naming the pair type in the first entry lets the compiler
    // work out the type of the rest.
    for (auto [kind, result] : {std::pair{4, 0}, {4, -1}, {0, 1}, {1, 1}, {5, 1}}) {
        jniRewardResult(kind, result);
        EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 0) << kind << " " << result;
    }
    EXPECT_TRUE(coinAnimations().empty());
    EXPECT_NE(shop(), nullptr);
}

// The shop listens for the reward, not the coin tab, so the second credit arrives while the skin
// tab is showing: 5 + 5 = 10.
TEST_F(ShopTabsTest, RewardCreditsWhicheverTabShows) {
    openFromMenu();
    tapCoinTab();
    jniRewardResult(4, 1);
    tapItemTab();
    jniRewardResult(4, 1);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 10);
}

// Back is pressed 1 s into an animation that takes about 3 s, and the menu must return without
// waiting for it. The further 3 s run past the point where the animation would have ended, and the
// balance must still be 5.
TEST_F(ShopTabsTest, BackDuringTheCoinAnimationPopsAtOnce) {
    openFromMenu();
    jniRewardResult(4, 1);
    game.stepSeconds(1.0f);
    tapBack();
    game.step();
    EXPECT_EQ(game.runningScene(), menu);
    game.stepSeconds(3.0f);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 5);
}

}  // namespace
