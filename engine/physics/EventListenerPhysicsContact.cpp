#include "engine/physics/EventListenerPhysicsContact.h"

#include "engine/core/Scene.h"
#include "engine/physics/EventPhysicsContact.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    auto* listener = new EventListenerPhysicsContact();
    listener->autorelease();
    return listener;
}

void EventListenerPhysicsContact::onEvent(Event* event) {
    auto* gather = static_cast<EventPhysicsContact*>(event);
    // A listener tied to a node hears only the world of that node's own scene.
    Node* node = getAssociatedNode();
    if (node && node->getScene() != gather->getWorld()->getScene())
        return;
    gather->listeners().push_back(this);
}

}  // namespace eng
