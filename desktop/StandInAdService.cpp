#include "desktop/StandInAdService.h"

#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Engine.h"
#include "host/AdOverlay.h"

StandInAdService::StandInAdService(eng::Engine& engine, bool enabled)
    : engine_(engine), availability_(enabled ? AdAvailability::On : AdAvailability::None) {
    AdService::install(this);
}

StandInAdService::~StandInAdService() {
    if (AdService::installed(this))
        AdService::install(nullptr);
    if (overlay_ && engine_.overlay() == overlay_)
        engine_.hideOverlay();
    overlay_ = nullptr;
}

AdOverlay* StandInAdService::shown() const {
    // Someone else may have taken the engine's overlay in the meantime.
    return overlay_ && engine_.overlay() == overlay_ ? overlay_ : nullptr;
}

bool StandInAdService::showRewarded(RewardKind kind) {
    return show(kind);
}

void StandInAdService::showInterstitial() {
    show(std::nullopt);
}

bool StandInAdService::show(std::optional<RewardKind> reward) {
    if (availability_ == AdAvailability::None || engine_.overlay())
        return false;
    AdOverlay* overlay =
        AdOverlay::create(reward.has_value(), AdOverlay::kRewardFrames, [this] { close(); });
    if (!overlay) {
        eng::Log::error("ads: the advertisement could not be shown");
        return false;
    }
    silent_ = availability_ == AdAvailability::NeverEnds;
    if (silent_)
        overlay->neverEnd();
    overlay_ = overlay;
    reward_ = reward;
    engine_.showOverlay(overlay, [overlay](eng::EventTouch::Phase phase, eng::Vec2 point) {
        overlay->onTouch(phase, point);
    });
    return true;
}

void StandInAdService::close() {
    AdOverlay* overlay = shown();
    if (!overlay)
        return;
    const int result = overlay->watched() ? 1 : 0;
    const std::optional<RewardKind> reward = reward_;
    overlay_ = nullptr;
    engine_.hideOverlay();
    if (!reward || silent_)
        return;
    // The game pops scenes and dispatches events in the result: it must not run inside the touch
    // that closed the ad, but in the next frame or before the next input, whichever comes first.
    rewards_.post(*reward, result);
}

void StandInAdService::reportClosedAd() {
    // In the background the result waits for the game to run again.
    rewards_.deliverIfRunning();
}
