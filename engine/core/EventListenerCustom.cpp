/*
 * Turns a plain callback into a listener by using the event name as the listener id, so the
 * dispatcher's id match alone selects the events.
 */
#include "engine/core/EventListenerCustom.h"

namespace eng {

EventListenerCustom::EventListenerCustom(const std::string& name,
                                         std::function<void(EventCustom*)> callback)
    : EventListener(name), callback_(std::move(callback)) {}

EventListenerCustom* EventListenerCustom::create(const std::string& name,
                                                 std::function<void(EventCustom*)> callback) {
    auto* listener = new EventListenerCustom(name, std::move(callback));
    listener->autorelease();
    return listener;
}

// The cast is unchecked: it relies on events carrying this id being EventCustom objects.
void EventListenerCustom::onEvent(Event* event) {
    if (callback_)
        callback_(static_cast<EventCustom*>(event));
}

}  // namespace eng
