#pragma once
// A scene that fades from the running scene through black into another one. Used as
// `director->replaceScene(TransitionFade::create(0.5f, next))`: the outgoing scene darkens over
// the first half, the incoming one brightens over the second; then the Director puts the
// incoming scene in the transition's place. Input is off while it runs.
//
// Hooks: outgoing onExitTransitionStarted when the fade starts; incoming onEnter when it starts
// to show, onEnterTransitionFinished when the fade ends; outgoing onExit (and clean-up) when the
// fade ends and it is replaced.

#include "engine/base/Ref.h"
#include "engine/core/Scene.h"

namespace eng {

class TransitionFade : public Scene {
  public:
    /// An autoreleased fade of `duration` seconds into `scene` (retained); null when `scene` is.
    static TransitionFade* create(float duration, Scene* scene);
    ~TransitionFade() override;

    /// The scene shown when the fade is over.
    Scene* getInScene() const { return in_.get(); }
    /// The scene faded out (null until the fade starts).
    Scene* getOutScene() const { return out_.get(); }
    /// Length in seconds.
    float getDuration() const { return duration_; }
    /// True once the whole duration has run.
    bool isFinished() const { return elapsed_ >= duration_; }

    /// Called by the Director when the transition becomes the running scene; `outgoing` (may be
    /// null) has already had onExitTransitionStarted.
    void start(Scene* outgoing);
    /// Called by the Director once the fade is over: ends the outgoing scene and hands the
    /// incoming one back, still running.
    RefPtr<Scene> finish();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(RenderDevice& device, const Affine& parentToWorld, uint8_t parentOpacity) override;

  private:
    TransitionFade(float duration, Scene* scene);

    void showIncoming();

    float duration_;
    double elapsed_ = 0;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    bool inShown_ = false;
};

}  // namespace eng
