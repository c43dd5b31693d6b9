#include "game/services/AdBridge.h"

#include "engine/base/Services.h"
#include "engine/platform/JavaBridge.h"

void AdBridge::showInterstitial() {
    eng::JavaBridge* java = eng::services().java;
    if (java == nullptr) {
        return;
    }
    java->callStaticVoid(className, "requestInterstitial", "()V");
}

bool AdBridge::showRewarded(RewardKind kind) {
    eng::JavaBridge* java = eng::services().java;
    if (java == nullptr) {
        return false;
    }
    // A missing method reports found == false with value false, so one test covers both.
    return java->callStaticBool(className, "requestRewardAD", "(I)Z", rewardKindNumber(kind)).value;
}

AdAvailability AdBridge::availability() const {
    return AdAvailability::On;
}
