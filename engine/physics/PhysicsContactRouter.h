#pragma once
// The Box2D callbacks of one world: filtering by the bodies' 32-bit masks and groups, and the
// contact-begin reports. Box2D's own 16-bit filter cannot hold the masks, so every decision is
// taken here from the bodies themselves:
//   ShouldCollide - keep a pair that collides or must report; drop it otherwise (so pairs in a
//                   shared negative group cost nothing and report nothing);
//   BeginContact  - report to the listeners when the contact-test rule holds;
//   PreSolve      - every step, disable the contact when the collision rule fails now (masks may
//                   have changed while touching) or a listener rejected it.

#include <box2d/box2d.h>

#include <unordered_set>

namespace eng {

class PhysicsWorld;

class PhysicsContactRouter : public b2ContactFilter, public b2ContactListener {
  public:
    /// Callbacks for `world` (which owns the router).
    explicit PhysicsContactRouter(PhysicsWorld& world) : world_(world) {}

    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

  private:
    PhysicsWorld& world_;
    // Contacts a listener refused; they stay disabled until they end.
    std::unordered_set<b2Contact*> rejected_;
};

}  // namespace eng
