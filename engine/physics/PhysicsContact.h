#pragma once
// The two shapes of a contact that has just begun, handed to contact-begin callbacks. Both
// shapes, their bodies and their nodes stay alive until every callback has returned, even when a
// callback removes them from the scene.

namespace eng {

class PhysicsShape;
class PhysicsWorld;

class PhysicsContact {
  public:
    /// A contact between `a` and `b` reported by `world`.
    PhysicsContact(PhysicsShape* a, PhysicsShape* b, PhysicsWorld* world)
        : shapeA_(a), shapeB_(b), world_(world) {}

    /// The first shape (which one is first is Box2D's choice).
    PhysicsShape* getShapeA() const { return shapeA_; }
    /// The second shape.
    PhysicsShape* getShapeB() const { return shapeB_; }
    /// The world that reported the contact.
    PhysicsWorld* getWorld() const { return world_; }

  private:
    PhysicsShape* shapeA_;
    PhysicsShape* shapeB_;
    PhysicsWorld* world_;
};

}  // namespace eng
