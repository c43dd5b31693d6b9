#pragma once
// One finger (or the mouse) on the screen, in design points with y up.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Touch : public Ref {
  public:
    /// A touch `id` that starts at `location`.
    Touch(int id, Vec2 location)
        : id_(id), start_(location), previous_(location), current_(location) {}

    /// Platform id of the finger; stable from down to up.
    int getId() const { return id_; }
    /// Where the touch is now.
    Vec2 getLocation() const { return current_; }
    /// Where it was at the previous move.
    Vec2 getPreviousLocation() const { return previous_; }
    /// Where it went down.
    Vec2 getStartLocation() const { return start_; }
    /// Movement since the previous location.
    Vec2 getDelta() const { return current_ - previous_; }
    /// Moves the touch to `location`, keeping the old one as the previous location.
    void moveTo(Vec2 location) {
        previous_ = current_;
        current_ = location;
    }

  private:
    int id_;
    Vec2 start_;
    Vec2 previous_;
    Vec2 current_;
};

}  // namespace eng
