/*
 * Checks how ad requests travel from the game to Java and how the answer comes back. Lambdas
 * registered on the harness's Java side stand for the app's class: they record the numbers they
 * are passed and choose the answer. The first tests call an AdBridge directly; the last goes
 * through AdService, which uses the installed service and turns to the bridge again once nullptr
 * is installed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/JavaBridge.h"
#include "game/services/AdBridge.h"
#include "game/services/AdService.h"
#include "tests/harness/GameHarness.h"

namespace {

const char* const kClass = "org/tessavil/game/ADBridge";

TEST(AdBridgeTest, RewardedRequestPassesTheKindsNumberAndReturnsTheBridgesAnswer) {
    GameHarness game;
    std::vector<int> kinds;
    bool ready = true;
    // The lambda reads ready by reference, so changing the variable below changes the answer to
    // later requests.
    game.java().registerBool(kClass, "requestRewardAD", "(I)Z", [&](int kind) {
        kinds.push_back(kind);
        return ready;
    });

    AdBridge bridge;
    EXPECT_TRUE(bridge.showRewarded(RewardKind::Continue));
    ready = false;
    EXPECT_FALSE(bridge.showRewarded(RewardKind::ExtraBalls));
    EXPECT_FALSE(bridge.showRewarded(RewardKind::ShopCoins));
    // Refused requests are recorded too, so each false above came from the Java side and not from
    // a call that was skipped.
    EXPECT_EQ(kinds, (std::vector<int>{3, 0, 4}));
}

TEST(AdBridgeTest, MissingClassOrMethodCountsAsNoAd) {
    GameHarness game;
    AdBridge bridge;
    EXPECT_FALSE(bridge.showRewarded(RewardKind::Continue));

    // The class exists but not with this signature, or under another class name.
    game.java().registerBool(kClass, "requestRewardAD", "(J)Z", [](int) { return true; });
    // Both registrations would answer true, so the false below shows that neither was taken for
    // the wanted method.
    game.java().registerBool("org/tessavil/game/Other", "requestRewardAD", "(I)Z",
                             [](int) { return true; });
    EXPECT_FALSE(bridge.showRewarded(RewardKind::Continue));
}

TEST(AdBridgeTest, InterstitialReachesTheBridgeAndIsSkippedWhenMissing) {
    GameHarness game;
    AdBridge bridge;
    bridge.showInterstitial();  // Nothing registered: silently skipped.

    int shown = 0;
    game.java().registerVoid(kClass, "requestInterstitial", "()V", [&] { ++shown; });
    bridge.showInterstitial();
    EXPECT_EQ(shown, 1);
}

// A stand-in service that notes what the game asked of it.
class NotingAds final : public AdService {
  public:
    bool showRewarded(RewardKind kind) override {
        asked.push_back(kind);
        return true;
    }
    void showInterstitial() override { ++interstitials; }
    AdAvailability availability() const override { return AdAvailability::On; }

    std::vector<RewardKind> asked;
    int interstitials = 0;
};

TEST(AdServiceTest, RequestsGoToTheInstalledServiceAndBackToTheBridgeWhenItGoes) {
    GameHarness game;
    std::vector<int> bridgeKinds;
    game.java().registerBool(kClass, "requestRewardAD", "(I)Z", [&](int kind) {
        bridgeKinds.push_back(kind);
        return false;
    });
    NotingAds host;
    AdService::install(&host);
    EXPECT_TRUE(AdService::installed(&host));
    // The Java side would answer false here, so true can only come from host.
    EXPECT_TRUE(AdService::current().showRewarded(RewardKind::SkillUse));
    AdService::current().showInterstitial();
    EXPECT_EQ(host.asked, std::vector<RewardKind>{RewardKind::SkillUse});
    EXPECT_EQ(host.interstitials, 1);
    EXPECT_TRUE(bridgeKinds.empty());

    // host is a local installed by its address, so it is taken out before the test ends and
    // destroys it.
    AdService::install(nullptr);
    EXPECT_FALSE(AdService::installed(&host));
    EXPECT_FALSE(AdService::current().showRewarded(RewardKind::PlayCoins));
    EXPECT_EQ(bridgeKinds, std::vector<int>{1});
    EXPECT_EQ(host.asked.size(), 1u);
}

}  // namespace
