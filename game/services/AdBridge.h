#pragma once
// The game's two calls into the app's Java ad bridge. Each call looks the method up afresh, so a
// bridge that appears or disappears at run time is honoured; a missing class or method is an
// ordinary outcome, not an error.

struct AdBridge {
    /// JNI path of the app's ad-bridge class.
    static constexpr const char* className = "org/tessavil/game/ADBridge";

    /// Asks for an interstitial ad; whether the method exists is of no interest. Main thread.
    static void requestInterstitial();
    /// Asks for a rewarded ad of `kind` (see RewardKind). True when one is being shown and its
    /// result will follow through jniRewardResult; false when none is available or the bridge
    /// lacks the method. Main thread.
    static bool requestRewardAD(int kind);
};
