/*
 * Implements the actions that change a node over time and those that combine other actions. The
 * simple ones record the target's state in startWithTarget() and compute each value in update()
 * from that start and the progress t, so rounding errors do not build up over frames. Sequence,
 * Spawn and RepeatForever drive their children through advance(), which returns the time a
 * finished child did not use. A child may remove the target while it runs, which stops the parent
 * too, so they check target_ after advancing a child.
 */
#include "engine/core/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace eng {

namespace {

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace

// --- MoveTo ---

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start rather than at creation, so a move inside a Sequence sets out from where the
    // previous child left the node.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_)
        target_->setPosition(actionLerp(start_.x, end_.x, t), actionLerp(start_.y, end_.y, t));
}

// --- ScaleTo ---

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_)
        target_->setScale(actionLerp(startX_, endX_, t), actionLerp(startY_, endY_, t));
}

// --- FadeTo, FadeIn, FadeOut ---

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_)
        return;
    float v = actionLerp(static_cast<float>(start_), static_cast<float>(end_), t);
    // Halves round away from zero: a fade from 0 to 255 at t = 0.5 gives 127.5, stored as 128. The
    // clamp stops an overshooting t from wrapping the byte, as 260 would become 4. Its bounds are
    // long because lround() returns long and std::clamp needs one type.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

// --- RotateBy ---

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, Vec3(0, 0, degrees)));
}

RotateBy* RotateBy::create(float duration, Vec3 degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation3D();
}

// Sets start plus a share of the turn, so 10 degrees turned by 90 stands at 55 at t = 0.5.
// Rotation set by other code in the meantime is overwritten.
void RotateBy::update(float t) {
    if (target_)
        target_->setRotation3D(start_ + delta_ * t);
}

// --- JumpTo ---

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_)
        return;
    // Each hop is a parabola over its share of the time; the last lands exactly on the end.
    int jumps = std::max(jumps_, 1);
    // Position within the current hop, from 0 to 1. With 2 jumps, t = 0.25 gives 0.5, the top of
    // the first hop, and t = 0.5 gives 0, the landing between the hops.
    float frac = std::fmod(t * static_cast<float>(jumps), 1.f);
    // An overshooting t would begin another hop: 1.1 with 2 jumps gives 0.2 and leaves the node in
    // the air.
    if (t >= 1.f)
        frac = 0.f;
    // The factor 4 makes the peak equal height_, since frac * (1 - frac) is at most 0.25, at the
    // middle of the hop.
    float lift = height_ * 4.f * frac * (1.f - frac);
    Vec2 base(actionLerp(start_.x, end_.x, t), actionLerp(start_.y, end_.y, t));
    target_->setPosition(base.x, base.y + lift);
}

// --- DelayTime ---

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

// --- Sequence ---

namespace {

float totalDuration(const std::vector<FiniteTimeAction*>& actions) {
    float sum = 0;
    for (auto* a : actions)
        if (a)
            sum += a->getDuration();
    return sum;
}

float longestDuration(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (auto* a : actions)
        if (a)
            longest = std::max(longest, a->getDuration());
    return longest;
}

}  // namespace

// The duration is summed once here, from the same non-null children that are kept; an empty list
// gives 0.
Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(totalDuration(actions)) {
    for (auto* a : actions)
        if (a)
            actions_.emplace_back(a);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(actions));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Rewinds to the first child, so RepeatForever can run the same sequence again. Later children
    // start in advance() when their turn comes.
    current_ = 0;
    if (!actions_.empty())
        actions_[0]->startWithTarget(target);
}

void Sequence::stop() {
    // Children before current_ were stopped as they finished and those after it have not started,
    // so at most one needs stopping; current_ equals the size once the sequence has run out.
    if (current_ < actions_.size() && actions_[current_]->getTarget())
        actions_[current_]->stop();
    ActionInterval::stop();
}

double Sequence::advance(double dt) {
    if (done_)
        return dt;
    // Time is passed down the line: with children of 0.3 and 0.5 seconds, a dt of 1.0 leaves 0.7
    // after the first and 0.2 after the second, which is returned. An empty sequence returns dt
    // whole and is done at once.
    double left = dt;
    while (current_ < actions_.size()) {
        RefPtr<FiniteTimeAction> action = actions_[current_];
        left = action->advance(left);
        // A step may have removed the target (CallFunc, RemoveSelf), stopping this sequence.
        if (!target_)
            return 0;
        if (!action->isDone())
            return 0;
        action->stop();
        ++current_;
        if (current_ < actions_.size())
            actions_[current_]->startWithTarget(target_);
    }
    done_ = true;
    return left;
}

// --- Spawn ---

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(longestDuration(actions)) {
    for (auto* a : actions)
        if (a)
            actions_.emplace_back(a);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(actions));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (auto& a : actions_)
        if (a->getTarget())
            a->stop();
    ActionInterval::stop();
}

double Spawn::advance(double dt) {
    if (done_)
        return dt;
    double left = dt;
    bool allDone = true;
    for (size_t i = 0; i < actions_.size(); ++i) {
        RefPtr<FiniteTimeAction> action = actions_[i];
        // Finished children were stopped in an earlier call and must not be advanced again, so
        // this relies on isDone() staying true after stop().
        if (action->isDone())
            continue;
        double rest = action->advance(dt);
        if (!target_)
            return 0;
        if (action->isDone()) {
            // The smallest remainder belongs to the child that ended last: 0.4 and 0.7 seconds
            // with a dt of 1.0 leave 0.6 and 0.3, so 0.3 is returned.
            left = std::min(left, rest);
            action->stop();
        } else {
            allDone = false;
        }
    }
    if (!allDone)
        return 0;
    done_ = true;
    return actions_.empty() ? dt : left;
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_)
        inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_ && inner_->getTarget())
        inner_->stop();
    Action::stop();
}

// With a null inner action this does nothing, yet stays on the target until removed, as isDone()
// is false throughout.
void RepeatForever::step(float dt) {
    if (!inner_ || !target_)
        return;
    double left = inner_->advance(dt);
    // An instant inner action would spin for ever on one frame: one round per step then.
    bool oneRound = inner_->getDuration() <= 0;
    // One step can cover several rounds: an inner action of 0.2 seconds and a dt of 0.5 give two
    // full rounds and 0.1 seconds of a third. If a round ends with no time left, the next one is
    // started here but first advanced on the next step.
    while (target_ && inner_->isDone()) {
        inner_->stop();
        inner_->startWithTarget(target_);
        if (oneRound || left <= 0)
            break;
        left = inner_->advance(left);
    }
}

// --- CallFunc ---

CallFunc* CallFunc::create(std::function<void()> fn) {
    return autoreleased(new CallFunc(std::move(fn)));
}

void CallFunc::execute() {
    // Calling an empty std::function would throw.
    if (fn_)
        fn_();
}

// --- RemoveSelf ---

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}

void RemoveSelf::execute() {
    // Last statement on purpose: the removal may stop this action and clear its target.
    if (target_)
        target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace eng
