#pragma once
// One touch phase of one finger, as delivered to touch listeners.

#include "engine/core/Event.h"
#include "engine/core/Touch.h"

namespace eng {

class EventTouch : public Event {
  public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    /// The listener id of one-by-one touch listeners.
    static constexpr const char* kListenerId = "__touch_one_by_one";

    /// A `phase` event for `touch` (not owned; must outlive the dispatch).
    EventTouch(Phase phase, Touch* touch) : Event(kListenerId), phase_(phase), touch_(touch) {}

    /// Which phase this is.
    Phase getPhase() const { return phase_; }
    /// The finger concerned.
    Touch* getTouch() const { return touch_; }

  private:
    Phase phase_;
    Touch* touch_;
};

}  // namespace eng
