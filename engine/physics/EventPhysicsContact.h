#pragma once
// The event a physics world sends through the EventDispatcher. It is used to collect, once per
// frame and in dispatch order, the contact listeners that may hear this world; the world then
// calls them directly for each contact (see PhysicsWorld).

#include <vector>

#include "engine/core/Event.h"
#include "engine/physics/EventListenerPhysicsContact.h"

namespace eng {

class PhysicsWorld;

class EventPhysicsContact : public Event {
  public:
    /// An event asking the listeners of `world` to make themselves known.
    explicit EventPhysicsContact(PhysicsWorld* world)
        : Event(EventListenerPhysicsContact::kListenerId), world_(world) {}

    /// The world whose listeners are being collected.
    PhysicsWorld* getWorld() const { return world_; }
    /// The listeners that answered, in dispatch order (not retained).
    std::vector<EventListenerPhysicsContact*>& listeners() { return listeners_; }

  private:
    PhysicsWorld* world_;
    std::vector<EventListenerPhysicsContact*> listeners_;
};

}  // namespace eng
