#pragma once
// Timed changes of a node. An action runs on one target at a time, driven by an ActionManager.
// FiniteTimeAction has a duration; ActionInterval spreads a change over it; ActionInstant does
// its work at once. Leftover time is handed on, so chained actions end exactly on their summed
// durations of stepped time.

#include "engine/base/Ref.h"

namespace eng {

class Node;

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
