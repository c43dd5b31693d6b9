#include "game/play/BlockBump.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace {

constexpr float kPartScales[3] = {1.05f, 0.9f, 1.0f};

}  // namespace

BlockBump* BlockBump::create(bool removeAtEnd) {
    auto* bump = new BlockBump(removeAtEnd);
    bump->autorelease();
    return bump;
}

void BlockBump::startWithTarget(eng::Node* target) {
    FiniteTimeAction::startWithTarget(target);
    part_ = 0;
    done_ = false;
    beginPart();
}

void BlockBump::beginPart() {
    elapsed_ = 0;
    startX_ = target_->getScaleX();
    startY_ = target_->getScaleY();
}

double BlockBump::advance(double dt) {
    if (done_)
        return dt;
    double left = dt;
    // A part that ends hands what is left of the step to the next, as a sequence does.
    while (part_ < 3) {
        elapsed_ += left;
        const float end = kPartScales[part_];
        if (elapsed_ + eng::kActionTimeSlack < kPartTime) {
            const auto t = static_cast<float>(elapsed_ / kPartTime);
            target_->setScale(eng::actionLerp(startX_, end, t), eng::actionLerp(startY_, end, t));
            return 0;
        }
        target_->setScale(eng::actionLerp(startX_, end, 1.f), eng::actionLerp(startY_, end, 1.f));
        left = std::max(0.0, elapsed_ - kPartTime);
        if (++part_ < 3)
            beginPart();
    }
    done_ = true;
    if (removeAtEnd_) {
        // Cleaning up stops this action, which then has no target.
        target_->removeFromParentAndCleanup(true);
        return 0;
    }
    return left;
}
