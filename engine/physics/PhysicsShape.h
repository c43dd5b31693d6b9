#pragma once
// One shape of a body: a box, a circle or the four walls of an edge box. The shape belongs to
// (is retained by) its body; the Box2D fixtures behind it exist while the body is in a world.
// Sizes are in points; the collision masks live on the body, shared by all its shapes.

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/physics/PhysicsMaterial.h"

class b2Body;
class b2Fixture;

namespace eng {

class PhysicsBody;

class PhysicsShape : public Ref {
  public:
    enum class Type { Box, Circle, EdgeBox };

    /// A box of `size` centred at `offset` from the body's origin (autoreleased).
    static PhysicsShape* createBox(Size size, const PhysicsMaterial& material, Vec2 offset);
    /// A circle of `radius` at `offset`; the radius is multiplied by the node's scale when the
    /// body enters a world (autoreleased).
    static PhysicsShape* createCircle(float radius, const PhysicsMaterial& material, Vec2 offset);
    /// Four walls of thickness `border` whose inner faces outline a rectangle of `size` centred
    /// at `offset` (autoreleased).
    static PhysicsShape* createEdgeBox(Size size, const PhysicsMaterial& material, float border,
                                       Vec2 offset);

    /// The body this shape belongs to, or null before it is added to one.
    PhysicsBody* getBody() const { return body_; }
    /// What kind of shape this is.
    Type getType() const { return type_; }
    /// Density, restitution and friction.
    const PhysicsMaterial& getMaterial() const { return material_; }
    /// Offset of the shape's centre from the body's origin, in points.
    Vec2 getOffset() const { return offset_; }
    /// Size of a box or of an edge box's inner rectangle, in points.
    Size getSize() const { return size_; }
    /// Radius of a circle before the node's scale, in points.
    float getRadius() const { return radius_; }
    /// Wall thickness of an edge box, in points.
    float getBorder() const { return border_; }

  private:
    friend class PhysicsBody;

    PhysicsShape(Type type, const PhysicsMaterial& material, Vec2 offset);
    /// Builds the Box2D fixtures on `body`; `scale` multiplies a circle's radius.
    void createFixtures(b2Body* body, float scale);
    /// Forgets the fixtures (their Box2D body is being or has been destroyed).
    void dropFixtures();

    Type type_;
    PhysicsMaterial material_;
    Vec2 offset_;
    Size size_;
    float radius_ = 0.f;
    float border_ = 0.f;
    PhysicsBody* body_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
};

}  // namespace eng
