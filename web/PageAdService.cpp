#include "web/PageAdService.h"

#include <emscripten.h>

#include "engine/platform/Log.h"
#include "host/PlatformAdService.h"

namespace {

// The service the page's results go to while the program runs; null before and after.
PageAdService* reporting = nullptr;

// The page's own ad network, if the page that embeds the game set one up.
EM_JS(int, pageHasAdNetwork, (), { return window.tessAdNetwork ? 1 : 0; });

// What the page's network answers; one that throws has no ad to show.
EM_JS(int, pageShowRewarded, (int kind), {
    try {
        return window.tessAdNetwork.showRewarded(kind) ? 1 : 0;
    } catch (e) {
        console.warn('tessAdNetwork.showRewarded(' + kind + ') failed: ' + e);
        return 0;
    }
});

EM_JS(void, pageShowInterstitial, (), {
    try {
        var network = window.tessAdNetwork;
        if (network.showInterstitial)
            network.showInterstitial();
    } catch (e) {
        console.warn('tessAdNetwork.showInterstitial() failed: ' + e);
    }
});

}  // namespace

std::unique_ptr<AdService> platformAdService(AdService& standIn) {
    return std::make_unique<PageAdService>(standIn);
}

PageAdService::PageAdService(AdService& standIn) : standIn_(standIn) {
    AdService::install(this);
    reporting = this;
}

PageAdService::~PageAdService() {
    reporting = nullptr;
    if (AdService::installed(this))
        AdService::install(&standIn_);
}

bool PageAdService::showRewarded(RewardKind kind) {
    if (!pageHasAdNetwork())
        return standIn_.showRewarded(kind);
    return pageShowRewarded(rewardKindNumber(kind)) != 0;
}

void PageAdService::showInterstitial() {
    if (!pageHasAdNetwork()) {
        standIn_.showInterstitial();
        return;
    }
    pageShowInterstitial();
}

AdAvailability PageAdService::availability() const {
    return pageHasAdNetwork() ? AdAvailability::On : standIn_.availability();
}

extern "C" {

/// The page's ad network reports the end of a rewarded ad of kind number `kind`: `result` 1 or
/// more earned, 0 or less not. Acted on at the game's next frame; dropped, with a line, when no
/// game runs.
EMSCRIPTEN_KEEPALIVE void tess_reward_result(int kind, int result) {
    if (!reporting) {
        eng::Log::print(eng::Log::Level::Warn, "ads",
                        "reward result (kind %d, result %d) with no game running; dropped", kind,
                        result);
        return;
    }
    reporting->report(kind, result);
}

}  // extern "C"
