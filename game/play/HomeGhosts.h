#pragma once
// The copies of a ball drawn where it came home. Each grows from its scale at the start to 1.2
// over 0.3 s and fades out over the first 0.2 s, then leaves its parent, frame for frame as a
// ScaleTo and a FadeOut side by side followed by a RemoveSelf would. A busy volley brings dozens
// home every frame: one action steps all of them from one list, where four actions each, in a
// sequence and a spawn, cost more than the physics of the ball they mark.

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Action.h"
#include "engine/render/Sprite.h"

class HomeGhosts : public eng::Action {
  public:
    /// How long a copy grows, and so how long it stays.
    static constexpr float kGrowTime = 0.3f;
    /// How long it takes to fade out.
    static constexpr float kFadeTime = 0.2f;
    /// The scale it grows to.
    static constexpr float kEndScale = 1.2f;

    /// An empty list (autoreleased); run it on the copies' parent.
    static HomeGhosts* create();

    /// Starts animating `ghost` (retained) from its present scale and opacity.
    void add(eng::Sprite* ghost);
    /// Copies still animating.
    size_t size() const { return ghosts_.size(); }

    /// Advances every copy by `dt`; a copy taken out of its parent by anyone else is let go.
    void step(float dt) override;
    /// True when no copy is left.
    bool isDone() const override { return ghosts_.empty(); }

  private:
    HomeGhosts() = default;

    struct Ghost {
        eng::RefPtr<eng::Sprite> sprite;
        double elapsed = 0;
        float startScaleX = 1.f;
        float startScaleY = 1.f;
        uint8_t startOpacity = 255;
        bool faded = false;
    };
    /// Advances one copy; false once it has gone.
    static bool advance(Ghost& ghost, double dt);

    std::vector<Ghost> ghosts_;
};
