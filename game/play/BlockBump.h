#pragma once
// A numbered block's bump when a ball hits it: its scale goes to 1.05, to 0.9 and back to 1, each
// over 0.02 s, each from the scale it has when that part begins; a destroyed block then leaves its
// parent. Frame for frame it does what three ScaleTos in a sequence (and a RemoveSelf after them)
// did, in one action: a busy board takes dozens of hits a frame.

#include "engine/core/Action.h"

class BlockBump : public eng::FiniteTimeAction {
  public:
    /// Length of each of the three parts.
    static constexpr float kPartTime = 0.02f;
    /// Length of the whole bump, its three parts.
    static constexpr float kDuration = 3 * kPartTime;

    /// A bump (autoreleased); with `removeAtEnd` the block leaves its parent (and is cleaned up)
    /// once it has played.
    static BlockBump* create(bool removeAtEnd);

    void startWithTarget(eng::Node* target) override;
    /// Advances by `dt` and returns what is left of it once the bump has played (0 before, and 0
    /// when the block left).
    double advance(double dt) override;
    bool isDone() const override { return done_; }

  private:
    explicit BlockBump(bool removeAtEnd) : FiniteTimeAction(kDuration), removeAtEnd_(removeAtEnd) {}
    /// Takes the target's present scale as the start of part `part_`.
    void beginPart();

    bool removeAtEnd_;
    int part_ = 0;
    double elapsed_ = 0;
    float startX_ = 1.f;
    float startY_ = 1.f;
    bool done_ = false;
};
