#pragma once
// Timed changes of a node. An action runs on one target at a time, driven by an ActionManager.
// FiniteTimeAction has a duration; ActionInterval spreads a change over it; ActionInstant does
// its work at once. Leftover time is handed on, so chained actions end exactly on their summed
// durations of stepped time.

#include "engine/base/Ref.h"

namespace eng {

class Node;

/// Slack on the time a timed action has run: summed float frame times fall a hair short of round
/// durations, and without it a 0.2 s action at 1/60 s frames could take a 13th frame.
inline constexpr double kActionTimeSlack = 1e-6;
/// The fraction of `duration` done after `elapsed` seconds, as interval actions count it: 1 once
/// within the slack of the end.
inline float actionProgress(double elapsed, float duration) {
    return elapsed + kActionTimeSlack >= duration ? 1.f : static_cast<float>(elapsed / duration);
}
/// The value the fraction `t` of the way from `a` to `b`, as interval actions compute it.
inline float actionLerp(float a, float b, float t) {
    return a + (b - a) * t;
}

class Action : public Ref {
  public:
    /// Tag used when none was set.
    static constexpr int kInvalidTag = -1;

    /// Binds the action to `target` (not retained) and resets its progress; called by the manager.
    virtual void startWithTarget(Node* target);
    /// Unbinds the action; called by the manager when it is done or removed.
    virtual void stop();
    /// Advances by `dt` seconds of game time.
    virtual void step(float dt) = 0;
    /// True once the action has finished.
    virtual bool isDone() const = 0;

    /// The node it runs on, or null when not running.
    Node* getTarget() const { return target_; }
    /// Tags find actions again (Node::stopActionByTag).
    void setTag(int tag) { tag_ = tag; }
    /// See setTag.
    int getTag() const { return tag_; }

  protected:
    Action() = default;

    Node* target_ = nullptr;

  private:
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
  public:
    /// Length in seconds.
    float getDuration() const { return duration_; }
    /// Advances by `dt` seconds and returns the part of `dt` left once the action finished
    /// (0 while it still runs).
    virtual double advance(double dt) = 0;
    /// Advances by `dt`.
    void step(float dt) override { advance(dt); }

  protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}

    float duration_;
};

class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    /// Accumulates time and applies update with the fraction done.
    double advance(double dt) override;
    bool isDone() const override { return done_; }

  protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration < 0 ? 0 : duration) {}
    /// Applies the state at fraction `t` (0..1) of the duration; 1 is applied exactly once, last.
    virtual void update(float t);
    /// Seconds run so far.
    double elapsed() const { return elapsed_; }

    double elapsed_ = 0;
    bool done_ = false;
};

class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    /// Runs execute once and hands all of `dt` on.
    double advance(double dt) override;
    bool isDone() const override { return done_; }

  protected:
    ActionInstant() : FiniteTimeAction(0) {}
    /// The instant's work.
    virtual void execute() = 0;

  private:
    bool done_ = false;
};

}  // namespace eng
