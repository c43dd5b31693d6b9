#pragma once
// What the desktop shows for an advertisement: a dimmed screen with a panel saying
// "Advertisement" and a close button that is there from the start. A rewarded one counts down
// in game frames (so a recording replays the same) and says when the reward is earned. It is
// shown through the engine's overlay, above the running scene, and takes the touches meanwhile.

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/core/EventTouch.h"
#include "engine/core/Node.h"

namespace eng {
class Label;
}

class AdOverlay : public eng::Node {
  public:
    /// Frames a rewarded ad must be watched for its reward: 5 s of 1/60 s.
    static constexpr int kRewardFrames = 300;

    /// An autoreleased overlay covering the visible area; `rewarded` ones count down
    /// `countdownFrames` frames. `onClose` runs when the close button is tapped.
    static AdOverlay* create(bool rewarded, int countdownFrames, std::function<void()> onClose);

    /// One touch phase at a design point (y up): a tap that goes down and up on the close
    /// button closes; everything else is swallowed.
    void onTouch(eng::EventTouch::Phase phase, eng::Vec2 point);
    /// The close button in design points.
    eng::Rect closeButton() const;
    /// True for a rewarded ad.
    bool rewarded() const { return rewarded_; }
    /// True once a rewarded ad has been watched for its countdown (always false otherwise).
    bool watched() const { return rewarded_ && framesLeft_ == 0; }
    /// Frames left until the reward is earned (-1 for an ad that never ends).
    int framesLeft() const { return framesLeft_; }
    /// Makes this ad one that never ends: no countdown, nothing ever earned.
    void neverEnd();

    void update(float dt) override;
    void onEnter() override;
    void draw(eng::RenderDevice& device, const eng::Affine& nodeToWorld,
              uint8_t displayedOpacity) override;

    AdOverlay(bool rewarded, int countdownFrames, std::function<void()> onClose);

  private:
    bool setUp();
    void showCountdown();
    eng::Rect panel() const;
    eng::Rect closeButtonInNode() const;

    bool rewarded_;
    int framesLeft_;
    std::function<void()> onClose_;
    bool pressed_ = false;
    eng::Label* status_ = nullptr;
};
