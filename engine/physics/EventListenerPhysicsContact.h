#pragma once
// Receives the contact-begin reports of physics worlds. Register it on the Director's
// EventDispatcher (usually with a node's scene-graph priority). A listener tied to a node hears
// only the world of the scene that node is in; a fixed-priority listener hears every world.
//
// onContactBegin runs inside the physics step. Returning false makes the two shapes pass
// through each other for as long as this contact lasts (a new touch asks again). Removing nodes
// or bodies, setting velocities and changing masks from inside the callback are safe.

#include <functional>

#include "engine/core/EventListener.h"
#include "engine/physics/PhysicsContact.h"

namespace eng {

class EventListenerPhysicsContact : public EventListener {
  public:
    /// The listener id of physics-contact listeners and events.
    static constexpr const char* kListenerId = "__physics_contact";

    /// A listener with no callback yet (autoreleased).
    static EventListenerPhysicsContact* create();

    /// Called when two shapes start touching and their masks ask for a report.
    std::function<bool(PhysicsContact&)> onContactBegin;

    void onEvent(Event* event) override;

  private:
    EventListenerPhysicsContact() : EventListener(kListenerId) {}
};

}  // namespace eng
