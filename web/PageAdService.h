#pragma once
// The browser's ad service: the page's own ad network when the page that embeds the game has one
// (a `window.tessAdNetwork` with `showRewarded(kind)`, true when an ad shows, and
// `showInterstitial()`), else the stand-in ad, as on the desktop. The page reports a rewarded
// ad's end with `tessavil.rewardResult(kind, result)`, which reaches the game through a
// RewardQueue at its next frame, as a phone's result does; the page's callbacks run while the
// program waits between frames, where the game must not act.

#include <cstdint>

#include "game/services/AdService.h"
#include "game/services/RewardQueue.h"

class PageAdService final : public AdService {
  public:
    /// Installs this as the game's ad service, in front of `standIn`; `standIn` must outlive
    /// this.
    explicit PageAdService(AdService& standIn);
    /// Gives the game's requests back to `standIn`; results still waiting are dropped.
    ~PageAdService() override;
    PageAdService(const PageAdService&) = delete;
    PageAdService& operator=(const PageAdService&) = delete;

    /// Asks the page's network for a rewarded ad of `kind` when the page has one (false when it
    /// says none is ready or fails), else the stand-in.
    bool showRewarded(RewardKind kind) override;
    /// Asks the page's network for an interstitial when the page has one, else the stand-in.
    void showInterstitial() override;
    /// On while the page has a network (it decides each request), else the stand-in's.
    AdAvailability availability() const override;

    /// A result the page reports, the kind by number: queued for the game's next frame.
    void report(int32_t kind, int32_t result) { rewards_.postNumbered(kind, result); }

  private:
    AdService& standIn_;
    RewardQueue rewards_;
};
