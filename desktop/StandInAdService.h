#pragma once
// The desktop's and the browser's ad service, standing in for a phone's ad network. An ad is an
// AdOverlay shown above the running scene (not a scene of the stack, so the game's own pops
// still pop its scenes); like a phone's full-screen ad it sends the game to the background,
// frozen under it, until closed. Closing a rewarded ad reports its result on the next frame, on
// the main thread: 1 when it was watched to the end of its countdown, 0 when it was closed
// early; an input that comes sooner gets it first, as a phone's reward comes with the close
// (through the same RewardQueue as a result an input script reports). Turned off, every
// request answers "no ad available"; set to never end, an ad shows and reports nothing.

#include <optional>

#include "game/services/AdService.h"
#include "game/services/RewardQueue.h"

namespace eng {
class Engine;
}
class AdOverlay;

class StandInAdService final : public AdService {
  public:
    /// Installs this as the game's ad service; `enabled` false makes every rewarded request
    /// answer false and every interstitial show nothing. `engine` must outlive this.
    StandInAdService(eng::Engine& engine, bool enabled);
    /// Uninstalls this and removes any ad still shown (reporting nothing).
    ~StandInAdService() override;
    StandInAdService(const StandInAdService&) = delete;
    StandInAdService& operator=(const StandInAdService&) = delete;

    /// Shows a rewarded ad for `kind`; false when ads are off or one is already shown.
    bool showRewarded(RewardKind kind) override;
    /// Shows a closable ad unless ads are off or one is already shown.
    void showInterstitial() override;
    /// What the requests from now on get.
    AdAvailability availability() const override { return availability_; }

    /// The ad shown now, or null.
    AdOverlay* shown() const;
    /// Reports the result of an ad closed since the last frame now, while the game runs: called
    /// before each later input, so a press in the frame of the close cannot cover the game first.
    void reportClosedAd();
    /// What the requests from now on get; an ad already shown keeps its own way.
    void setAvailability(AdAvailability availability) { availability_ = availability; }
    /// The results on their way to the game, the closed ads' and any a script reports.
    RewardQueue& rewards() { return rewards_; }

  private:
    // Shows a rewarded ad for `reward`, or an interstitial without one.
    bool show(std::optional<RewardKind> reward);
    void close();

    eng::Engine& engine_;
    AdAvailability availability_;
    AdOverlay* overlay_ = nullptr;
    // What the shown ad rewards; nothing for an interstitial.
    std::optional<RewardKind> reward_;
    // The shown ad reports nothing when closed.
    bool silent_ = false;
    RewardQueue rewards_;
};
