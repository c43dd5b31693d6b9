#pragma once
// The concrete actions. Each create() returns an autoreleased action; runAction retains it.
// "To" actions read their start value from the target when they start.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Action.h"

namespace eng {

/// Moves the target's position to a point.
class MoveTo : public ActionInterval {
  public:
    /// Over `duration` seconds to `position` (parent space).
    static MoveTo* create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

  protected:
    void update(float t) override;

  private:
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}
    Vec2 start_;
    Vec2 end_;
};

/// Scales the target to a given x and y scale.
class ScaleTo : public ActionInterval {
  public:
    /// Over `duration` seconds to uniform scale `scale`.
    static ScaleTo* create(float duration, float scale);
    /// Over `duration` seconds to `scaleX`, `scaleY`.
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

  protected:
    void update(float t) override;

  private:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

/// Changes the target's opacity to a value (FadeIn and FadeOut are the usual ends).
class FadeTo : public ActionInterval {
  public:
    /// Over `duration` seconds to `opacity` (0-255).
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;

  protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    void update(float t) override;

  private:
    uint8_t start_ = 255;
    uint8_t end_;
};

/// Fades the target from its current opacity to fully opaque.
class FadeIn : public FadeTo {
  public:
    /// Over `duration` seconds.
    static FadeIn* create(float duration);

  private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

/// Fades the target from its current opacity to fully transparent.
class FadeOut : public FadeTo {
  public:
    /// Over `duration` seconds.
    static FadeOut* create(float duration);

  private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

/// Turns the target by an angle: clockwise degrees in 2-D, or degrees about x, y and z.
class RotateBy : public ActionInterval {
  public:
    /// Over `duration` seconds by `degrees` clockwise.
    static RotateBy* create(float duration, float degrees);
    /// Over `duration` seconds by `degrees` about x, y and z (z is the 2-D rotation).
    static RotateBy* create(float duration, Vec3 degrees);
    void startWithTarget(Node* target) override;

  protected:
    void update(float t) override;

  private:
    RotateBy(float duration, Vec3 delta) : ActionInterval(duration), delta_(delta) {}
    Vec3 start_;
    Vec3 delta_;
};

/// Moves the target to a point in a number of hops of a given height.
class JumpTo : public ActionInterval {
  public:
    /// Over `duration` seconds to `position`, `jumps` hops of `height` points.
    static JumpTo* create(float duration, Vec2 position, float height, int jumps);
    void startWithTarget(Node* target) override;

  protected:
    void update(float t) override;

  private:
    JumpTo(float duration, Vec2 position, float height, int jumps)
        : ActionInterval(duration), end_(position), height_(height), jumps_(jumps) {}
    Vec2 start_;
    Vec2 end_;
    float height_;
    int jumps_;
};

/// Does nothing for a while (a pause inside a Sequence).
class DelayTime : public ActionInterval {
  public:
    /// Lasts `duration` seconds.
    static DelayTime* create(float duration);

  private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

/// Runs actions one after the other; each starts with the time the previous one left over.
class Sequence : public ActionInterval {
  public:
    /// From `actions` (retained; nulls skipped).
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    /// From `actions` (retained; nulls skipped).
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;

  private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
};

/// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
  public:
    /// From `actions` (retained; nulls skipped).
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    /// From `actions` (retained; nulls skipped).
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;

  private:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<RefPtr<FiniteTimeAction>> actions_;
};

/// Restarts an action each time it ends, carrying leftover time into the next round; never done.
class RepeatForever : public Action {
  public:
    /// Repeats `action` (retained).
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

  private:
    explicit RepeatForever(ActionInterval* action) : inner_(action) {}
    RefPtr<ActionInterval> inner_;
};

/// Calls a function (as the last step of a Sequence, typically).
class CallFunc : public ActionInstant {
  public:
    /// Calls `fn` once when reached.
    static CallFunc* create(std::function<void()> fn);

  protected:
    void execute() override;

  private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

/// Removes the target from its parent.
class RemoveSelf : public ActionInstant {
  public:
    /// With `cleanup`, the target's actions, timers and listeners are removed too.
    static RemoveSelf* create(bool cleanup = true);

  protected:
    void execute() override;

  private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

}  // namespace eng
