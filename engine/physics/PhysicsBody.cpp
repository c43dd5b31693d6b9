#include "engine/physics/PhysicsBody.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <typeinfo>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {

constexpr float kPointsPerMeter = PhysicsWorld::kPointsPerMeter;
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.f;

b2Vec2 toMeters(Vec2 p) {
    return {p.x / kPointsPerMeter, p.y / kPointsPerMeter};
}
Vec2 toPoints(b2Vec2 p) {
    return {p.x * kPointsPerMeter, p.y * kPointsPerMeter};
}

}  // namespace

PhysicsBody* PhysicsBody::create() {
    auto* body = new PhysicsBody();
    body->autorelease();
    return body;
}

PhysicsBody* PhysicsBody::createBox(Size size, const PhysicsMaterial& material, Vec2 offset) {
    PhysicsBody* body = create();
    body->addShape(PhysicsShape::createBox(size, material, offset));
    return body;
}

PhysicsBody* PhysicsBody::createEdgeBox(Size size, const PhysicsMaterial& material, float border,
                                        Vec2 offset) {
    PhysicsBody* body = create();
    // Set directly rather than through setDynamic: no Box2D body exists yet whose type would have
    // to change.
    body->dynamic_ = false;
    body->addShape(PhysicsShape::createEdgeBox(size, material, border, offset));
    return body;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, Vec2 offset) {
    PhysicsBody* body = create();
    body->addShape(PhysicsShape::createCircle(radius, material, offset));
    return body;
}

PhysicsBody* PhysicsBody::of(const Node* node) {
    NodeBody* body = node != nullptr ? node->getPhysicsBody() : nullptr;
    return body != nullptr && typeid(*body) == typeid(PhysicsBody) ? static_cast<PhysicsBody*>(body)
                                                                   : nullptr;
}

// Leaving comes first, while the shapes still belong to this body. Their back pointers are then
// cleared because someone else may still hold a reference to a shape.
PhysicsBody::~PhysicsBody() {
    leaveWorld();
    for (auto& shape : shapes_) shape->body_ = nullptr;
}

// Ignores null and any shape that already has a body, so a shape never serves two bodies or sits
// twice in one.
void PhysicsBody::addShape(PhysicsShape* shape) {
    if (!shape || shape->body_)
        return;
    shape->body_ = this;
    shapes_.emplace_back(shape);
}

Vec2 PhysicsBody::getVelocity() const {
    return b2body_ ? toPoints(b2body_->GetLinearVelocity()) : velocity_;
}

void PhysicsBody::setVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (!b2body_)
        return;
    b2Vec2 v = toMeters(velocity);
    b2body_->SetLinearVelocity(v);
    // A speed the game sets during a step is the one to keep.
    stepStartSpeedSq_ = v.LengthSquared();
}

// Reads the simulated position when there is one. Before the Box2D body exists, also while its
// creation is queued, the position is worked out from the node.
Vec2 PhysicsBody::getPosition() const {
    if (b2body_)
        return toPoints(b2body_->GetPosition());
    if (!node_)
        return {};
    Vec2 position;
    float angle = 0.f;
    nodePlacement(position, angle);
    return position;
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == dynamic_)
        return;
    dynamic_ = dynamic;
    if (!b2body_)
        return;
    if (world_->isLocked()) {
        pendingType_ = true;
        world_->applyLater(this);
        return;
    }
    b2body_->SetType(dynamic_ ? b2_dynamicBody : b2_staticBody);
    applyMass();
    noteStepStartSpeed();
    world_->bodyChanged(this);
}

void PhysicsBody::setGravityEnable(bool enable) {
    gravityEnabled_ = enable;
    if (b2body_)
        b2body_->SetGravityScale(enable ? 1.f : 0.f);
}

void PhysicsBody::setCategoryBitmask(uint32_t mask) {
    category_ = mask;
    refilter();
}

void PhysicsBody::setCollisionBitmask(uint32_t mask) {
    collision_ = mask;
    refilter();
}

void PhysicsBody::setContactTestBitmask(uint32_t mask) {
    contactTest_ = mask;
    refilter();
}

void PhysicsBody::setGroup(int group) {
    group_ = group;
    refilter();
}

bool PhysicsBody::collides(const PhysicsBody& a, const PhysicsBody& b) {
    return collides(a.category_, a.collision_, a.group_, b);
}

bool PhysicsBody::collides(uint32_t category, uint32_t collision, int group, const PhysicsBody& b) {
    if (group == b.group_ && group != 0)
        return group > 0;
    return (category & b.collision_) != 0 && (b.category_ & collision) != 0;
}

// One matching direction is enough here, and a shared positive group still goes by the masks: it
// forces a collision, not a report.
bool PhysicsBody::reportsContact(const PhysicsBody& a, const PhysicsBody& b) {
    if (a.group_ == b.group_ && a.group_ < 0)
        return false;
    return (a.category_ & b.contactTest_) != 0 || (b.category_ & a.contactTest_) != 0;
}

// A running node follows this with onNodeEnter, which joins the world.
void PhysicsBody::onAttach(Node* node) {
    node_ = node;
}

void PhysicsBody::onDetach() {
    leaveWorld();
    node_ = nullptr;
}

void PhysicsBody::onNodeEnter() {
    PhysicsWorld* world = findWorld();
    // Equal when a covered scene comes back, since onNodeExit left the body in its world;
    // rejoining would lose its contacts.
    if (world == world_)
        return;
    leaveWorld();
    joinWorld(world);
}

void PhysicsBody::onNodeExit() {
    // A covered or replaced scene exits as a whole. Its bodies stay where they are (the world is
    // not stepped meanwhile), so touches under way are not reported again when it comes back.
    Scene* owner = world_ ? world_->getScene() : nullptr;
    // Taking out just the node fails this test, because its scene is still running or is no longer
    // the node's scene.
    if (owner && !owner->isRunning() && node_->getScene() == owner)
        return;
    leaveWorld();
}

void PhysicsBody::onNodeTransformChanged() {
    if (!b2body_)
        return;
    if (world_->isLocked()) {
        pendingTransform_ = true;
        world_->applyLater(this);
        return;
    }
    applyNodeTransform();
}

PhysicsWorld* PhysicsBody::findWorld() const {
    if (!node_)
        return nullptr;
    auto* scene = dynamic_cast<PhysicsScene*>(node_->getScene());
    return scene ? scene->getPhysicsWorld() : nullptr;
}

void PhysicsBody::joinWorld(PhysicsWorld* world) {
    if (!world || !node_)
        return;
    world_ = world;
    world_->addMember(this);
    // Membership starts at once, but CreateBody cannot be used during a step, so the Box2D body
    // follows later.
    if (world_->isLocked()) {
        pendingCreate_ = true;
        world_->applyLater(this);
        return;
    }
    createB2Body();
}

void PhysicsBody::leaveWorld() {
    if (!world_)
        return;
    world_->bodyLeaving(this);
    if (b2body_) {
        velocity_ = toPoints(b2body_->GetLinearVelocity());
        // Contacts of this step may still be looked at; they must find no shape.
        for (b2Fixture* f = b2body_->GetFixtureList(); f; f = f->GetNext()) {
            f->GetUserData().pointer = 0;
        }
        b2body_->GetUserData().pointer = 0;
        for (auto& shape : shapes_) shape->dropFixtures();
        if (world_->isLocked()) {
            world_->destroyLater(b2body_);
        } else {
            world_->world_->DestroyBody(b2body_);
        }
        b2body_ = nullptr;
    }
    pendingCreate_ = pendingTransform_ = pendingType_ = pendingRefilter_ = false;
    queued_ = false;
    world_->removeMember(this);
    world_ = nullptr;
}

void PhysicsBody::forgetWorld() {
    for (auto& shape : shapes_) shape->dropFixtures();
    b2body_ = nullptr;
    world_ = nullptr;
    moverIndex_ = SIZE_MAX;
    sensorQueued_ = false;
    pendingCreate_ = pendingTransform_ = pendingType_ = pendingRefilter_ = false;
    queued_ = false;
}

void PhysicsBody::nodePlacement(Vec2& position, float& angle) const {
    position = node_->getPosition();
    if (Node* parent = node_->getParent()) {
        position = parent->getNodeToWorldTransform().apply(position);
    }
    // Node rotations are clockwise degrees, Box2D's counter-clockwise radians.
    angle = -node_->getRotation() * kRadiansPerDegree;
}

void PhysicsBody::createB2Body() {
    Vec2 position;
    float angle = 0.f;
    nodePlacement(position, angle);

    b2BodyDef def;
    def.type = dynamic_ ? b2_dynamicBody : b2_staticBody;
    def.position = toMeters(position);
    def.angle = angle;
    def.linearVelocity = toMeters(velocity_);
    def.fixedRotation = true;
    // Balls must keep flying at constant speed; a sleeping ball would stop dead.
    def.allowSleep = false;
    def.gravityScale = gravityEnabled_ ? 1.f : 0.f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2body_ = world_->world_->CreateBody(&def);

    float scale = node_->getScaleX();
    elastic_ = !shapes_.empty();
    for (auto& shape : shapes_) {
        shape->createFixtures(b2body_, scale);
        const PhysicsMaterial& m = shape->getMaterial();
        if (m.restitution < 1.f || m.friction != 0.f)
            elastic_ = false;
    }
    applyMass();
    noteStepStartSpeed();
    appliedPosition_ = position;
    appliedAngle_ = angle;
    world_->bodyChanged(this);
}

void PhysicsBody::applyMass() {
    if (!dynamic_ || b2body_->GetMass() > 0.f)
        return;
    // Box2D gives a body of density-0 shapes no mass, and a massless dynamic body passes
    // through everything; such bodies weigh 1 instead.
    b2MassData mass;
    mass.mass = 1.f;
    mass.center = b2Vec2_zero;
    // Has no effect on motion, since Box2D ignores the inertia of a body with fixed rotation.
    mass.I = 1.f;
    b2body_->SetMassData(&mass);
}

void PhysicsBody::applyNodeTransform() {
    Vec2 position;
    float angle = 0.f;
    nodePlacement(position, angle);
    // Scale and 3-D rotation actions call in every frame without moving the body.
    if (position == appliedPosition_ && angle == appliedAngle_)
        return;
    b2body_->SetTransform(toMeters(position), angle);
    appliedPosition_ = position;
    appliedAngle_ = angle;
}

void PhysicsBody::applyPending() {
    queued_ = false;
    if (!world_ || world_->isLocked())
        return;
    if (pendingCreate_) {
        pendingCreate_ = pendingTransform_ = pendingType_ = pendingRefilter_ = false;
        createB2Body();
        return;
    }
    if (!b2body_)
        return;
    if (pendingType_) {
        pendingType_ = false;
        b2body_->SetType(dynamic_ ? b2_dynamicBody : b2_staticBody);
        applyMass();
        noteStepStartSpeed();
        world_->bodyChanged(this);
    }
    if (pendingTransform_) {
        pendingTransform_ = false;
        applyNodeTransform();
    }
    if (pendingRefilter_) {
        pendingRefilter_ = false;
        refilter();
    }
}

void PhysicsBody::refilter() {
    if (!b2body_)
        return;
    if (world_->isLocked()) {
        pendingRefilter_ = true;
        world_->applyLater(this);
        return;
    }
    world_->bodyChanged(this);
    b2Filter filter;
    filter.groupIndex = fixtureGroup();
    // Setting the filter data also refilters the fixture's contacts.
    for (b2Fixture* f = b2body_->GetFixtureList(); f; f = f->GetNext()) f->SetFilterData(filter);
}

// Group 40000 gives 0, Box2D's value for no group, instead of wrapping to an unrelated negative
// group.
int16_t PhysicsBody::fixtureGroup() const {
    bool fits = group_ >= INT16_MIN && group_ <= INT16_MAX;
    return fits ? static_cast<int16_t>(group_) : 0;
}

// Inlined into followSteps, its only caller.
[[gnu::always_inline]] inline float PhysicsBody::keepElasticSpeed(bool gravityActs) {
    const b2Vec2 v = b2body_->GetLinearVelocity();
    const float speedSq = v.LengthSquared();
    if (!elastic_ || (gravityActs && gravityEnabled_) || speedSq == 0.f || stepStartSpeedSq_ == 0.f)
        return speedSq;
    const float ratio = stepStartSpeedSq_ / speedSq;
    if (std::fabs(ratio - 1.f) < 1e-6f)
        return speedSq;
    // Trading speed with another moving body is real physics; leave such bodies alone.
    // The contact's own flags first: the edge lives in the contact, the other body does not.
    for (b2ContactEdge* edge = b2body_->GetContactList(); edge; edge = edge->next) {
        if (edge->contact->IsTouching() && edge->contact->IsEnabled() &&
            edge->other->GetType() == b2_dynamicBody) {
            return speedSq;
        }
    }
    const b2Vec2 kept = std::sqrt(ratio) * v;
    b2body_->SetLinearVelocity(kept);
    return kept.LengthSquared();
}

void PhysicsBody::noteStepStartSpeed() {
    stepStartSpeedSq_ = b2body_->GetLinearVelocity().LengthSquared();
}

// Inlined into followSteps, its only caller.
[[gnu::always_inline]] inline void PhysicsBody::syncNode(const Affine& parentToWorldInverse) {
    Vec2 position = toPoints(b2body_->GetPosition());
    node_->setPositionFromBody(parentToWorldInverse.apply(position));
    appliedPosition_ = position;
}

void PhysicsBody::followSteps(const std::vector<PhysicsBody*>& movers, bool gravityActs) {
    // One pass, in this file so the three parts of each body's turn are inlined into it.
    // Siblings share a parent; its inverse world transform is computed once per run of them.
    Node* lastParent = nullptr;
    Affine toParent;
    for (PhysicsBody* body : movers) {
        if (body->node_ == nullptr) {
            body->noteStepStartSpeed();
            continue;
        }
        const float speedSq = body->keepElasticSpeed(gravityActs);
        Node* parent = body->node_->getParent();
        if (parent != lastParent) {
            lastParent = parent;
            toParent = parent ? parent->getNodeToWorldTransform().inverse() : Affine::identity();
        }
        body->syncNode(toParent);
        // The speed elastic bounces must give back in the next step: the one it has now.
        body->stepStartSpeedSq_ = speedSq;
    }
}

}  // namespace eng
