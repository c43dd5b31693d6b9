#pragma once
// The desktop's side of the app's ad bridge: handlers for "requestInterstitial" and
// "requestRewardAD" on the engine's Java bridge. An ad is an AdOverlay shown above the running
// scene (not a scene of the stack, so the game's own pops still pop its scenes); like a phone's
// full-screen ad it sends the game to the background, frozen under it, until closed. Closing a
// rewarded ad reports jniRewardResult on the next frame, on the main thread: result 1 when it
// was watched to the end of its countdown, 0 when it was closed early; an input that comes
// sooner gets it first, as a phone's reward comes with the close. Turned off, every request
// answers "no ad available".

#include <memory>
#include <optional>
#include <utility>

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

  private:
    bool show(bool rewarded, int kind);
    void close();

    eng::Engine& engine_;
    bool enabled_;
    AdOverlay* overlay_ = nullptr;
    int kind_ = 0;
    // The result of the last closed rewarded ad until it is reported; shared with the frame's
    // queued report, which finds it taken when an input came first.
    std::shared_ptr<std::optional<std::pair<int, int>>> closed_;
};
