/*
 * Tracks the progress of actions: starting binds the target and clears the done state, and
 * advance() applies the change and returns the time it did not use.
 */
#include "engine/core/Action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

double ActionInterval::advance(double dt) {
    if (done_)
        return dt;
    elapsed_ += dt;
    if (elapsed_ + kActionTimeSlack >= duration_) {
        done_ = true;
        update(1.f);
        // A 0.3 s step on a fresh 0.2 s action returns 0.1; finishing slightly early within the
        // slack returns 0, not a negative time.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

void ActionInterval::update(float) {}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

double ActionInstant::advance(double dt) {
    if (done_)
        return dt;
    done_ = true;
    execute();
    return dt;
}

}  // namespace eng
