#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/JavaBridge.h"
#include "game/services/AdBridge.h"
#include "tests/harness/GameHarness.h"

namespace {

const char* const kClass = "org/tessavil/game/ADBridge";

TEST(AdBridgeTest, RewardedRequestPassesTheKindAndReturnsTheBridgesAnswer) {
    GameHarness game;
    std::vector<int> kinds;
    bool ready = true;
    // The signature means one int in and a boolean out. The lambda captures by reference, so
    // changing ready later changes the next answer.
    game.java().registerBool(kClass, "requestRewardAD", "(I)Z", [&](int kind) {
        kinds.push_back(kind);
        return ready;
    });

    EXPECT_TRUE(AdBridge::requestRewardAD(3));
    ready = false;
    EXPECT_FALSE(AdBridge::requestRewardAD(0));
    EXPECT_EQ(kinds, (std::vector<int>{3, 0}));
}

TEST(AdBridgeTest, MissingClassOrMethodCountsAsNoAd) {
    GameHarness game;
    EXPECT_FALSE(AdBridge::requestRewardAD(3));

    // The class exists but not with this signature, or under another class name.
    game.java().registerBool(kClass, "requestRewardAD", "(J)Z", [](int) { return true; });
    // Both registered methods would answer true, so a lookup that ignored the signature or the
    // class name would make the check below fail.
    game.java().registerBool("org/tessavil/game/Other", "requestRewardAD", "(I)Z",
                             [](int) { return true; });
    EXPECT_FALSE(AdBridge::requestRewardAD(3));
}

TEST(AdBridgeTest, InterstitialReachesTheBridgeAndIsSkippedWhenMissing) {
    GameHarness game;
    AdBridge::requestInterstitial();  // Nothing registered: silently skipped.

    int shown = 0;
    game.java().registerVoid(kClass, "requestInterstitial", "()V", [&] { ++shown; });
    AdBridge::requestInterstitial();
    EXPECT_EQ(shown, 1);
}

}  // namespace
