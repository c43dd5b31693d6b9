/*
 * Describes collision shapes in points and turns them into Box2D fixtures, measured in metres,
 * once a Box2D body exists. The factories only fill in fields and return autoreleased objects, so
 * whoever keeps a shape must retain it. createFixtures later reads those fields and stores the
 * shape's address in each fixture, which is how the contact router finds its way back from a
 * fixture.
 */
#include "engine/physics/PhysicsShape.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {

constexpr float kMetersPerPoint = 1.f / PhysicsWorld::kPointsPerMeter;

b2Vec2 toMeters(Vec2 p) {
    return {p.x * kMetersPerPoint, p.y * kMetersPerPoint};
}

}  // namespace

PhysicsShape::PhysicsShape(Type type, const PhysicsMaterial& material, Vec2 offset)
    : type_(type), material_(material), offset_(offset) {}

PhysicsShape* PhysicsShape::createBox(Size size, const PhysicsMaterial& material, Vec2 offset) {
    auto* shape = new PhysicsShape(Type::Box, material, offset);
    shape->size_ = size;
    shape->autorelease();
    return shape;
}

PhysicsShape* PhysicsShape::createCircle(float radius, const PhysicsMaterial& material,
                                         Vec2 offset) {
    auto* shape = new PhysicsShape(Type::Circle, material, offset);
    shape->radius_ = radius;
    shape->autorelease();
    return shape;
}

PhysicsShape* PhysicsShape::createEdgeBox(Size size, const PhysicsMaterial& material, float border,
                                          Vec2 offset) {
    auto* shape = new PhysicsShape(Type::EdgeBox, material, offset);
    shape->size_ = size;
    shape->border_ = border;
    shape->autorelease();
    return shape;
}

// The shape must already belong to a body, since the filter group is read through body_. Fixtures
// are appended, so a rebuild needs dropFixtures first.
void PhysicsShape::createFixtures(b2Body* body, float scale) {
    b2FixtureDef def;
    def.density = material_.density;
    def.friction = material_.friction;
    def.restitution = material_.restitution;
    // Box2D's default threshold turns slow bounces into sliding; every bounce here must stay
    // elastic.
    def.restitutionThreshold = 0.f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    // Only the group reaches Box2D; the masks are checked by the router through the body.
    def.filter.groupIndex = body_->fixtureGroup();

    auto addBox = [&](Vec2 centre, float halfWidth, float halfHeight) {
        b2PolygonShape box;
        box.SetAsBox(std::max(halfWidth, b2_linearSlop) * kMetersPerPoint,
                     std::max(halfHeight, b2_linearSlop) * kMetersPerPoint, toMeters(centre), 0.f);
        // A local shape is enough because CreateFixture clones it.
        def.shape = &box;
        fixtures_.push_back(body->CreateFixture(&def));
    };

    switch (type_) {
        case Type::Box:
            addBox(offset_, size_.width / 2, size_.height / 2);
            break;
        case Type::Circle: {
            b2CircleShape circle;
            // A mirrored node has a negative scale, hence fabs: radius 16 at scale -2 gives 32
            // points, one metre. The offset is not scaled.
            circle.m_radius = std::max(radius_ * std::fabs(scale), b2_linearSlop) * kMetersPerPoint;
            circle.m_p = toMeters(offset_);
            def.shape = &circle;
            fixtures_.push_back(body->CreateFixture(&def));
            break;
        }
        case Type::EdgeBox: {
            // Box2D edges have no thickness, so each side is a solid box just outside the
            // rectangle; the top and bottom ones run past the corners to close them.
            float hw = size_.width / 2;
            float hh = size_.height / 2;
            float hb = border_ / 2;
            // For size 320 by 480 and border 10, this wall is centred at x -165, covers -170 to
            // -160 and reaches 250 up and down, overlapping the others at the corners.
            addBox(offset_ + Vec2(-hw - hb, 0), hb, hh + border_);
            addBox(offset_ + Vec2(hw + hb, 0), hb, hh + border_);
            addBox(offset_ + Vec2(0, -hh - hb), hw + border_, hb);
            addBox(offset_ + Vec2(0, hh + hb), hw + border_, hb);
            break;
        }
    }
}

// Box2D frees fixtures along with their body, so only the pointers are cleared.
void PhysicsShape::dropFixtures() {
    fixtures_.clear();
}

}  // namespace eng
