#pragma once
// Touch listener that handles one finger at a time. onTouchBegan returns true to claim the
// touch; the claimed touch's moves, end and cancel then come to this listener. With swallowing
// on, a claimed touch is not offered to the listeners below.

#include <functional>
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/core/EventTouch.h"
#include "engine/core/Touch.h"

namespace eng {

class EventListenerTouchOneByOne : public EventListener {
  public:
    /// An autoreleased listener with no handlers and swallowing off.
    static EventListenerTouchOneByOne* create();

    /// Claims the touch by returning true; without it the listener claims nothing.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    /// Whether a claimed touch is hidden from lower listeners.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    /// See setSwallowTouches.
    bool isSwallowTouches() const { return swallow_; }

    /// Routes one touch phase to the handlers.
    void onEvent(Event* event) override;

  private:
    EventListenerTouchOneByOne() : EventListener(EventTouch::kListenerId) {}

    bool swallow_ = false;
    std::vector<RefPtr<Touch>> claimed_;
};

}  // namespace eng
