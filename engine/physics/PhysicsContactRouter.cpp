#include "engine/physics/PhysicsContactRouter.h"

#include "engine/core/Node.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {

// Null once the shape's body has left the world (its Box2D body waits for destruction).
PhysicsShape* shapeOf(b2Fixture* fixture) {
    return reinterpret_cast<PhysicsShape*>(fixture->GetUserData().pointer);
}

}  // namespace

bool PhysicsContactRouter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    // Most pairs are balls among balls; their shared negative group is settled on the fixtures
    // Box2D already has at hand.
    int16_t groupA = fixtureA->GetFilterData().groupIndex;
    if (groupA < 0 && groupA == fixtureB->GetFilterData().groupIndex)
        return false;
    PhysicsShape* a = shapeOf(fixtureA);
    PhysicsShape* b = shapeOf(fixtureB);
    if (!a || !b)
        return false;
    const PhysicsBody& bodyA = *a->getBody();
    const PhysicsBody& bodyB = *b->getBody();
    return PhysicsBody::collides(bodyA, bodyB) || PhysicsBody::reportsContact(bodyA, bodyB);
}

void PhysicsContactRouter::BeginContact(b2Contact* contact) {
    PhysicsShape* a = shapeOf(contact->GetFixtureA());
    PhysicsShape* b = shapeOf(contact->GetFixtureB());
    if (!a || !b || !PhysicsBody::reportsContact(*a->getBody(), *b->getBody()))
        return;
    const auto& listeners = world_.contactListeners();
    if (listeners.empty())
        return;

    // A callback may remove either party from the scene; keep both alive until all have run.
    RefPtr<PhysicsShape> keepShapeA(a);
    RefPtr<PhysicsShape> keepShapeB(b);
    RefPtr<PhysicsBody> keepBodyA(a->getBody());
    RefPtr<PhysicsBody> keepBodyB(b->getBody());
    RefPtr<Node> keepNodeA(keepBodyA->getNode());
    RefPtr<Node> keepNodeB(keepBodyB->getNode());

    PhysicsContact report(a, b, &world_);
    bool accepted = true;
    for (const auto& listener : listeners) {
        if (!listener->isRegistered() || !listener->isEnabled() || listener->isPaused() ||
            !listener->onContactBegin) {
            continue;
        }
        if (!listener->onContactBegin(report))
            accepted = false;
    }
    if (!accepted) {
        rejected_.insert(contact);
        contact->SetEnabled(false);
    }
}

void PhysicsContactRouter::EndContact(b2Contact* contact) {
    if (!rejected_.empty())
        rejected_.erase(contact);
}

void PhysicsContactRouter::PreSolve(b2Contact* contact, const b2Manifold*) {
    PhysicsShape* a = shapeOf(contact->GetFixtureA());
    PhysicsShape* b = shapeOf(contact->GetFixtureB());
    if (!a || !b || !PhysicsBody::collides(*a->getBody(), *b->getBody()) ||
        (!rejected_.empty() && rejected_.count(contact) != 0)) {
        contact->SetEnabled(false);
    }
}

}  // namespace eng
