#pragma once
// A named event raised by the game (for example a reward result); carries an optional pointer.

#include <string>

#include "engine/core/Event.h"

namespace eng {

class EventCustom : public Event {
  public:
    /// An event named `name` (names starting with "__" are reserved for the engine).
    explicit EventCustom(const std::string& name) : Event(name) {}

    /// The event's name.
    const std::string& getEventName() const { return getListenerId(); }
    /// Attaches data the caller owns; it must outlive the dispatch.
    void setUserData(void* data) { userData_ = data; }
    /// The attached data, or null.
    void* getUserData() const { return userData_; }

  private:
    void* userData_ = nullptr;
};

}  // namespace eng
