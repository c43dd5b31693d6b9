// The coin tab: the "+5" button, its request for a rewarded ad of kind 4, and the notice when
// no ad can be shown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "engine/render/Label.h"
#include "game/services/AdBridge.h"
#include "game/services/SavedKeys.h"
#include "tests/game/shop/ShopTestSupport.h"

namespace {

using shop_test::kNotReady;
using shop_test::ShopTest;

constexpr const char* kClick = "audio/click3.mp3";

// Starts each test with the shop open on its coin tab. The click count is taken last, after the
// menu's own click, so clicks() starts from 0.
class CoinTabTest : public ShopTest {
  protected:
    // The base SetUp must come first, since openFromMenu() needs the running game. The tab is
    // switched before counting for the same reason the menu is: the baseline has to follow all the
    // setup presses.
    void SetUp() override {
        ShopTest::SetUp();
        openFromMenu();
        tapCoinTab();
        clicksBefore = timesPlayed(kClick);
    }
    /// Clicks since the coin tab showed (the menu's shop button clicked too).
    int clicks() const { return timesPlayed(kClick) - clicksBefore; }

    /// The bridge answers every request with `available` and records the kinds asked for.
    void bridgeAnswers(bool available) {
        // "(I)Z" is the JNI signature of a method taking an int and returning a boolean. The kind
        // is recorded before the answer is given, so refused requests are counted as well. The
        // callback holds this fixture's pointer and must not be called after the fixture is gone.
        game.java().registerBool(AdBridge::className, "requestRewardAD", "(I)Z",
                                 [this, available](int kind) {
                                     kindsAsked.push_back(kind);
                                     return available;
                                 });
    }
    // Looked up anew on each call. It needs the coin tab on screen, because coinButton() searches
    // the running scene.
    eng::Vec2 buttonCentre() const { return screens_test::centreOf(coinButton()); }

    std::vector<int> kindsAsked;
    int clicksBefore = 0;
};

TEST_F(CoinTabTest, ButtonIsTheWideTitledCoinPictureAboveTheCentre) {
    eng::ui::Button* button = coinButton();
    ASSERT_NE(button, nullptr);
    const std::string title = button->getTitleText();
    EXPECT_EQ(title.size(), 45u);
    // Four spaces, the two characters of "+5" and 39 more spaces make the 45 characters checked
    // above. The padding is part of the title, so trimming it breaks the test.
    EXPECT_EQ(title, "    +5" + std::string(39, ' '));
    EXPECT_EQ(button->getTitleFontSize(), 15.f);
    EXPECT_EQ(button->getTitleFontName(), "fonts/MontserratAlternates-Bold.ttf");
    EXPECT_FALSE(button->isPressedActionEnabled());
    EXPECT_FLOAT_EQ(button->getZoomScale(), 0.02f);
    EXPECT_GT(button->getContentSize().width, 0.f);
    EXPECT_EQ(button->getPosition(),
              eng::Vec2(coinTab()->visibleSize.width / 2, coinTab()->visibleSize.height / 2 + 30));
    EXPECT_EQ(button->getParent(), coinTab());
}

// Splits the tap into its two halves: the sound belongs to the touch going down, the request to
// the touch going up. The single click still counted after release shows that letting go adds no
// second sound.
TEST_F(CoinTabTest, PressClicksAtOnceAndTheRequestGoesOutOnRelease) {
    bridgeAnswers(true);
    game.touchDown(buttonCentre());
    game.step();
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(kindsAsked.empty());

    game.touchUp(buttonCentre());
    game.step();
    EXPECT_EQ(kindsAsked, std::vector<int>{4});
    EXPECT_EQ(shown(kNotReady), 0);
    EXPECT_EQ(clicks(), 1);
    // The coins come only with the reward.
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 0);
}

// The bridge is set to refuse, so a request sent by mistake would show up twice: in kindsAsked and
// as a notice on screen.
TEST_F(CoinTabTest, DraggingOffTheButtonSendsNoRequest) {
    bridgeAnswers(false);
    game.touchDown(buttonCentre());
    game.touchMove(eng::Vec2(20, 40));
    game.touchUp(eng::Vec2(20, 40));
    game.step();
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(kindsAsked.empty());
    EXPECT_EQ(shown(kNotReady), 0);
}

// No reward arrives between the presses, so the first ad is still pending when the second request
// goes out. Nothing on the button's side holds it back.
TEST_F(CoinTabTest, EveryReleaseAsksAgainEvenWhileAnAdIsUnderWay) {
    bridgeAnswers(true);
    pressCoinButton();
    pressCoinButton();
    EXPECT_EQ(kindsAsked, (std::vector<int>{4, 4}));
}

// No frame is stepped between releasing the back button and pressing the coin button, so the shop
// is still the running scene and its button can still be found. It must already refuse to ask for
// an ad.
TEST_F(CoinTabTest, APressInTheFrameTheShopClosesAsksForNoAd) {
    bridgeAnswers(true);
    const eng::Vec2 back = screens_test::centreOf(backButton());
    game.touchDown(back);
    game.touchUp(back);
    // Its reward would find no shop listening.
    game.touchDown(buttonCentre());
    game.touchUp(buttonCentre());
    game.step();

    EXPECT_TRUE(kindsAsked.empty());
    EXPECT_EQ(shown(kNotReady), 0);
}

// The two ways to have no ad: the Java method is not registered at all, or it is registered and
// answers false. Both must lead to the same notice.
struct Unavailable {
    const char* name;
    bool registerMethod;
};

class CoinTabWithoutAds : public CoinTabTest, public ::testing::WithParamInterface<Unavailable> {
  protected:
    void SetUp() override {
        CoinTabTest::SetUp();
        if (GetParam().registerMethod)
            bridgeAnswers(false);
    }
};

TEST_P(CoinTabWithoutAds, EachReleaseShowsItsOwnNoticeForTwoSeconds) {
    pressCoinButton();
    game.stepSeconds(0.5f);
    pressCoinButton();
    pressCoinButton();
    EXPECT_EQ(shown(kNotReady), 3);
    auto* notice =
        game.findIf<eng::Label>([](eng::Label* l) { return l->getString() == kNotReady; });
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getParent(), coinTab());
    EXPECT_EQ(notice->getLocalZOrder(), 10);
    EXPECT_EQ(notice->getPosition(),
              eng::Vec2(coinTab()->visibleSize.width / 2, coinTab()->visibleSize.height / 2));
    EXPECT_EQ(notice->getColor(), (eng::Color3B{255, 127, 0}));

    game.stepSeconds(1.55f);
    EXPECT_EQ(shown(kNotReady), 2);
    game.stepSeconds(0.5f);
    EXPECT_EQ(shown(kNotReady), 0);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 0);
}

// The name given here becomes the end of the test's name. GoogleTest accepts only letters, digits
// and underscores there and needs each name to be unique.
INSTANTIATE_TEST_SUITE_P(NoAd, CoinTabWithoutAds,
                         ::testing::Values(Unavailable{"MethodMissing", false},
                                           Unavailable{"NoneAvailable", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three ads with results 1, 0 and 1 give 5 + 0 + 5 = 10 coins. Passing back the kind that the
// bridge recorded ties each reward to the request really sent.
TEST_F(CoinTabTest, TwoAdsWatchedToTheEndCreditFiveCoinsEach) {
    bridgeAnswers(true);
    pressCoinButton();
    jniRewardResult(kindsAsked.back(), 1);
    pressCoinButton();
    // An ad closed early earns nothing.
    jniRewardResult(kindsAsked.back(), 0);
    pressCoinButton();
    jniRewardResult(kindsAsked.back(), 1);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 10);
}

// The balance is 2 below the largest 32-bit signed int, 2147483647. Adding 5 would overflow, so
// the sum must stop at that limit and just 2 coins are gained.
TEST_F(CoinTabTest, AnAdWatchedWithANearlyFullBalanceFillsItAndNoMore) {
    game.store().setInteger(SavedKeys::currentCoin, 2147483645);
    bridgeAnswers(true);
    pressCoinButton();
    jniRewardResult(kindsAsked.back(), 1);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 2147483647);
}

}  // namespace
