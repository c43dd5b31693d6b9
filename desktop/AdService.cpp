#include "desktop/AdService.h"

#include "desktop/AdOverlay.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Engine.h"
#include "game/services/AdBridge.h"
#include "game/services/RewardResult.h"

namespace {

// Reports a closed ad's result once: the first of the frame and the next input to come.
void report(std::optional<std::pair<int, int>>& closed) {
    if (!closed)
        return;
    const auto [kind, result] = *closed;
    closed.reset();
    jniRewardResult(kind, result);
}

}  // namespace

AdService::AdService(eng::Engine& engine, bool enabled) : engine_(engine), enabled_(enabled) {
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
    if (!enabled_ || engine_.overlay())
        return false;
    AdOverlay* overlay = AdOverlay::create(rewarded, AdOverlay::kRewardFrames, [this] { close(); });
    if (!overlay) {
        eng::Log::error("ads: the advertisement could not be shown");
        return false;
    }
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
    if (!rewarded)
        return;
    // The game pops scenes and dispatches events in the result: it must not run inside the touch
    // that closed the ad, but in the next frame or before the next input, whichever comes first.
    closed_ = std::make_shared<std::optional<std::pair<int, int>>>(std::pair(kind, result));
    engine_.director().getScheduler()->performFunctionInMainThread(
        [closed = closed_] { report(*closed); });
}

void AdService::reportClosedAd() {
    // In the background the frame's queued report waits for the game to run again.
    if (closed_ && engine_.director().isAnimating())
        report(*closed_);
}
