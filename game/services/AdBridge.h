#pragma once
// The app's Java ad bridge as the game's ad service: "requestRewardAD" and
// "requestInterstitial" of its ADBridge class, called through the engine's Java bridge. Each
// call looks the method up afresh, so a bridge that appears or disappears at run time is
// honoured; a missing class or method is an ordinary outcome, not an error. Its results come
// back through the native jniRewardResult.

#include "game/services/AdService.h"

class AdBridge final : public AdService {
  public:
    /// JNI path of the app's ad-bridge class.
    static constexpr const char* className = "org/tessavil/game/ADBridge";

    /// Calls "requestRewardAD" with the kind's number; false when the bridge answers false or
    /// lacks the method.
    bool showRewarded(RewardKind kind) override;
    /// Calls "requestInterstitial" when the bridge has it.
    void showInterstitial() override;
    /// Always On: every request goes to the bridge, and whether an ad is ready only the bridge
    /// knows, when asked.
    AdAvailability availability() const override;
};
