#pragma once
// The desktop's side of the app's ad bridge: handlers for "requestInterstitial" and
// "requestRewardAD" on the engine's Java bridge. An ad is an AdOverlay shown above the running
// scene (not a scene of the stack, so the game's own pops still pop its scenes); like a phone's
// full-screen ad it sends the game to the background, frozen under it, until closed. Closing a
// rewarded ad reports jniRewardResult on the next frame, on the main thread: result 1 when it
// was watched to the end of its countdown, 0 when it was closed early; an input that comes
// sooner gets it first, as a phone's reward comes with the close (through the same RewardQueue
// as a result the app's Java side reports). Turned off, every request answers "no ad
// available"; set to never end, an ad shows and reports nothing.

#include "game/services/RewardQueue.h"
#include "host/AdAvailability.h"

namespace eng {
class Engine;
}
class AdOverlay;

class AdService {
  public:
    /// Registers the handlers on `engine`'s Java bridge; `enabled` false makes every rewarded
    /// request answer false and every interstitial show nothing. `engine` must outlive this.
    AdService(eng::Engine& engine, bool enabled);
    /// Removes the handlers and any ad still shown (reporting nothing).
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    /// The handler of "requestRewardAD": shows a rewarded ad for `kind`; false when ads are off
    /// or one is already shown.
    bool requestRewardAD(int kind);
    /// The handler of "requestInterstitial": shows a closable ad unless ads are off or one is
    /// already shown.
    void requestInterstitial();
    /// The ad shown now, or null.
    AdOverlay* shown() const;
    /// Reports the result of an ad closed since the last frame now, while the game runs: called
    /// before each later input, so a press in the frame of the close cannot cover the game first.
    void reportClosedAd();
    /// What the requests from now on get; an ad already shown keeps its own way.
    void setAvailability(AdAvailability availability) { availability_ = availability; }
    AdAvailability availability() const { return availability_; }
    /// The results on their way to the game, the closed ads' and any the app's Java side
    /// reports.
    RewardQueue& rewards() { return rewards_; }

  private:
    bool show(bool rewarded, int kind);
    void close();

    eng::Engine& engine_;
    AdAvailability availability_;
    AdOverlay* overlay_ = nullptr;
    int kind_ = 0;
    // The shown ad reports nothing when closed.
    bool silent_ = false;
    RewardQueue rewards_;
};
