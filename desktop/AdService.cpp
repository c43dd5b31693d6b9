#include "desktop/AdService.h"

#include "engine/core/Director.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Engine.h"
#include "game/services/AdBridge.h"
#include "host/AdOverlay.h"

AdService::AdService(eng::Engine& engine, bool enabled)
    : engine_(engine), availability_(enabled ? AdAvailability::On : AdAvailability::None) {
    eng::JavaBridge& java = engine_.java();
    java.registerVoid(AdBridge::className, "requestInterstitial", "()V",
                      [this] { requestInterstitial(); });
    java.registerBool(AdBridge::className, "requestRewardAD", "(I)Z",
                      [this](int kind) { return requestRewardAD(kind); });
}

AdService::~AdService() {
    eng::JavaBridge& java = engine_.java();
    java.unregister(AdBridge::className, "requestInterstitial", "()V");
    java.unregister(AdBridge::className, "requestRewardAD", "(I)Z");
    if (overlay_ && engine_.overlay() == overlay_)
        engine_.hideOverlay();
    overlay_ = nullptr;
}

AdOverlay* AdService::shown() const {
    // Someone else may have taken the engine's overlay in the meantime.
    return overlay_ && engine_.overlay() == overlay_ ? overlay_ : nullptr;
}

bool AdService::requestRewardAD(int kind) {
    return show(true, kind);
}

void AdService::requestInterstitial() {
    show(false, 0);
}

bool AdService::show(bool rewarded, int kind) {
    if (availability_ == AdAvailability::None || engine_.overlay())
        return false;
    AdOverlay* overlay = AdOverlay::create(rewarded, AdOverlay::kRewardFrames, [this] { close(); });
    if (!overlay) {
        eng::Log::error("ads: the advertisement could not be shown");
        return false;
    }
    silent_ = availability_ == AdAvailability::NeverEnds;
    if (silent_)
        overlay->neverEnd();
    overlay_ = overlay;
    kind_ = kind;
    engine_.showOverlay(overlay, [overlay](eng::EventTouch::Phase phase, eng::Vec2 point) {
        overlay->onTouch(phase, point);
    });
    return true;
}

void AdService::close() {
    AdOverlay* overlay = shown();
    if (!overlay)
        return;
    const bool rewarded = overlay->rewarded();
    const int result = overlay->watched() ? 1 : 0;
    const int kind = kind_;
    overlay_ = nullptr;
    engine_.hideOverlay();
    if (!rewarded || silent_)
        return;
    // The game pops scenes and dispatches events in the result: it must not run inside the touch
    // that closed the ad, but in the next frame or before the next input, whichever comes first.
    rewards_.post(kind, result);
}

void AdService::reportClosedAd() {
    // In the background the result waits for the game to run again.
    rewards_.deliverIfRunning();
}
