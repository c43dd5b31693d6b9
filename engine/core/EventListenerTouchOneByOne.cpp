/*
 * Routes the phases of a touch to four optional handlers, with claimed_ as the memory between
 * phases. A Began that onTouchBegan accepts puts the touch in the list; later phases are passed on
 * only for touches found there, and Ended or Cancelled takes them out. Several touches can be
 * claimed at the same time.
 */
#include "engine/core/EventListenerTouchOneByOne.h"

#include <algorithm>

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

void EventListenerTouchOneByOne::onEvent(Event* event) {
    auto* touchEvent = static_cast<EventTouch*>(event);
    Touch* touch = touchEvent->getTouch();
    if (!touch)
        return;
    // Keep the handlers alive through the call: a handler may replace them or drop the listener.
    RefPtr<EventListenerTouchOneByOne> keep(this);
    if (touchEvent->getPhase() == EventTouch::Phase::Began) {
        if (onTouchBegan && onTouchBegan(touch, event)) {
            // The list retains the touch and later matches it by pointer, so each phase must
            // arrive with the same Touch object.
            claimed_.emplace_back(touch);
            if (swallow_)
                event->stopPropagation();
        }
        return;
    }
    auto it = std::find(claimed_.begin(), claimed_.end(), touch);
    if (it == claimed_.end())
        return;
    switch (touchEvent->getPhase()) {
        case EventTouch::Phase::Moved:
            if (onTouchMoved)
                onTouchMoved(touch, event);
            break;
        case EventTouch::Phase::Ended:
            // Erased before the handler runs, because a handler that leads to another event here
            // could change claimed_ and invalidate the iterator.
            claimed_.erase(it);
            if (onTouchEnded)
                onTouchEnded(touch, event);
            break;
        case EventTouch::Phase::Cancelled:
            claimed_.erase(it);
            if (onTouchCancelled)
                onTouchCancelled(touch, event);
            break;
        case EventTouch::Phase::Began:
            break;
    }
    // Reached for claimed touches only, and even when the phase has no handler set.
    if (swallow_)
        event->stopPropagation();
}

}  // namespace eng
