#pragma once
// Listener of one named custom event.

#include <functional>
#include <string>

#include "engine/core/EventCustom.h"
#include "engine/core/EventListener.h"

namespace eng {

class EventListenerCustom : public EventListener {
  public:
    /// An autoreleased listener calling `callback` for each event named `name`.
    static EventListenerCustom* create(const std::string& name,
                                       std::function<void(EventCustom*)> callback);

    /// Calls the callback with the event.
    void onEvent(Event* event) override;

  private:
    EventListenerCustom(const std::string& name, std::function<void(EventCustom*)> callback);

    std::function<void(EventCustom*)> callback_;
};

}  // namespace eng
