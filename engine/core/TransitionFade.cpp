/*
 * Fades between two scenes by drawing one of them at a time under a black quad whose opacity
 * follows the elapsed time. start resets the clock, update advances it and swaps the scenes at the
 * midpoint, and finish hands the incoming scene over. Both scenes are held by reference here, so
 * an early exit or clean-up has to be passed on to them by hand.
 */
#include "engine/core/TransitionFade.h"

#include <algorithm>

#include "engine/device/RenderDevice.h"

namespace eng {

TransitionFade::TransitionFade(float duration, Scene* scene)
    : duration_(std::max(duration, 0.f)), in_(scene) {}

TransitionFade::~TransitionFade() = default;

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    if (!scene)
        return nullptr;
    auto* fade = new TransitionFade(duration, scene);
    if (!fade->init()) {
        delete fade;
        return nullptr;
    }
    fade->autorelease();
    return fade;
}

void TransitionFade::start(Scene* outgoing) {
    out_ = outgoing;
    elapsed_ = 0;
    inShown_ = false;
}

void TransitionFade::showIncoming() {
    // update calls this on every frame of the second half and finish calls it again; the flag lets
    // the incoming scene enter once.
    if (inShown_ || !in_)
        return;
    inShown_ = true;
    in_->onEnter();
}

RefPtr<Scene> TransitionFade::finish() {
    // With a zero duration isFinished holds before any update, so the incoming scene may not have
    // entered yet.
    showIncoming();
    out_ = nullptr;
    RefPtr<Scene> in = std::move(in_);
    in_ = nullptr;
    return in;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
}

void TransitionFade::onExit() {
    // Torn down before the end (replaced mid-fade): both scenes leave with it.
    if (out_ && out_->isRunning())
        out_->onExit();
    if (in_ && in_->isRunning()) {
        in_->onExitTransitionStarted();
        in_->onExit();
    }
    Scene::onExit();
}

void TransitionFade::cleanup() {
    if (out_)
        out_->cleanup();
    if (in_)
        in_->cleanup();
    out_ = nullptr;
    in_ = nullptr;
    Scene::cleanup();
}

void TransitionFade::update(float dt) {
    elapsed_ += dt;
    if (elapsed_ >= duration_ / 2)
        showIncoming();
}

void TransitionFade::visit(RenderDevice& device, const Affine& parentToWorld,
                           uint8_t parentOpacity) {
    Scene* shown = inShown_ ? in_.get() : out_.get();
    if (shown)
        shown->visit(device, parentToWorld, parentOpacity);
    // Black rises to full over the first half and falls away over the second.
    double half = duration_ / 2;
    // For a 0.5 s fade half is 0.25: darkness is 0.5 at 0.125 s, 1 at 0.25 s and 0.5 again at
    // 0.375 s. A zero duration skips the division.
    double darkness = half <= 0 ? 0 : (inShown_ ? 1 - (elapsed_ - half) / half : elapsed_ / half);
    darkness = std::clamp(darkness, 0.0, 1.0);
    Color4B black{0, 0, 0, static_cast<uint8_t>(darkness * 255 + 0.5)};
    Size size = getContentSize();
    Vertex quad[4] = {{parentToWorld.apply({0, 0}), black},
                      {parentToWorld.apply({size.width, 0}), black},
                      {parentToWorld.apply({size.width, size.height}), black},
                      {parentToWorld.apply({0, size.height}), black}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    device.drawTriangles(nullptr, quad, 4, indices, 6, BlendMode::Alpha);
}

}  // namespace eng
