#pragma once
// The one way the game asks for advertisements. Each host brings its own: the app's Java ad
// bridge (AdBridge, the phone's and the JVM host's), the desktop's and the browser's stand-in
// ad drawn over the game. A rewarded ad's result comes back later, on the main thread, through
// the host's RewardQueue and jniRewardResult; nothing here reports it.

#include "game/services/AdAvailability.h"
#include "game/services/RewardKind.h"

class AdService {
  public:
    virtual ~AdService() = default;

    /// Shows a rewarded ad for `kind`: true when one is being shown and its result will follow;
    /// false when none can be shown. Main thread.
    virtual bool showRewarded(RewardKind kind) = 0;
    /// Shows an interstitial ad if one can be shown; whether it did is of no interest. Main
    /// thread.
    virtual void showInterstitial() = 0;
    /// What a request made now would get. Main thread.
    virtual AdAvailability availability() const = 0;

    /// The service the game's requests go to: the one installed, else the app's Java ad bridge.
    /// Main thread.
    static AdService& current();
    /// Sends the game's requests to `service` from now on; null goes back to the Java ad
    /// bridge. `service` must stay alive while installed. Main thread.
    static void install(AdService* service);
    /// True while `service` is the one installed.
    static bool installed(const AdService* service);
};
