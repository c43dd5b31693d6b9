#pragma once
// The touch wiring every control shares (menus, widgets): one one-by-one listener whose four
// phases go to the control's handlers, registered at scene-graph priority when the control comes
// on screen. Registering on enter rather than at creation lets a control that was cleaned up and
// added again listen again.

#include "engine/base/Ref.h"
#include "engine/core/EventListenerTouchOneByOne.h"

namespace eng {

class Node;

class TouchControl {
  protected:
    TouchControl() = default;
    virtual ~TouchControl() = default;
    TouchControl(const TouchControl&) = delete;
    TouchControl& operator=(const TouchControl&) = delete;

    /// Makes the listener, swallowing the touches it claims when `swallow` is set; call once,
    /// from the control's init.
    void makeTouchListener(bool swallow);
    /// Registers the listener for `owner` (the control itself) unless it is registered already;
    /// call from the control's onEnter.
    void listenWhileOnScreen(Node* owner);
    /// The listener, or null before makeTouchListener.
    EventListenerTouchOneByOne* touchListener() const { return listener_.get(); }

    /// A finger went down; true claims the touch.
    virtual bool onTouchBegan(Touch* touch) = 0;
    /// The claimed finger moved.
    virtual void onTouchMoved(Touch* touch) = 0;
    /// The claimed finger lifted.
    virtual void onTouchEnded(Touch* touch) = 0;
    /// The claimed touch was taken away.
    virtual void onTouchCancelled() = 0;

  private:
    RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace eng
