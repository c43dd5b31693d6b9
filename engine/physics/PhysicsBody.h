#pragma once
// A rigid body carried by a node. The body joins the physics world of the scene its node enters
// and leaves it when the node is taken out of that scene or the body is detached; while the
// whole scene is covered by another one its bodies stay in the world, untouched. A static body
// follows its node (setPosition, move actions); a dynamic body moves by itself and its node follows
// it after every step. The body's origin is the node's position (its anchor point) in the scene;
// shapes sit at their offsets from it. Dynamic bodies never rotate, never sleep and keep continuous
// collision against statics. A dynamic body whose shapes are all perfectly elastic and frictionless
// keeps its speed through bounces off static bodies when gravity does not act on it: Box2D's solver
// gains a little energy whenever a ball touches two faces at once (two block corners across a
// narrow gap), which over a minute of bouncing adds up to more than a tenth of the speed.
//
// Filtering (masks are 32 bits wide): two bodies collide when
//   (categoryA & collisionB) && (categoryB & collisionA), unless both share a negative group
//   (never collide) or a positive group (always collide);
// their contact-begin is reported when (categoryA & contactTestB) || (categoryB & contactTestA),
// again never within a shared negative group. A mask change applies from the next step to bodies
// that already touch; a pair it newly allows is found in that step and touches in the one after.

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/NodeBody.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"

class b2Body;

namespace eng {

class Node;
class PhysicsWorld;

class alignas(64) PhysicsBody final : public NodeBody {
  public:
    /// A dynamic body with no shape (autoreleased).
    static PhysicsBody* create();
    /// A dynamic body with one box of `size` points centred at `offset` (autoreleased).
    static PhysicsBody* createBox(Size size, const PhysicsMaterial& material = {},
                                  Vec2 offset = {});
    /// A static body whose four walls of thickness `border` enclose a rectangle of `size` points
    /// centred on the node (autoreleased).
    static PhysicsBody* createEdgeBox(Size size, const PhysicsMaterial& material = {},
                                      float border = 1.f, Vec2 offset = {});
    /// A dynamic body with one circle of `radius` points (times the node's scale) (autoreleased).
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = {},
                                     Vec2 offset = {});
    ~PhysicsBody() override;

    /// `node`'s body when it is a PhysicsBody, else null (also for a null node): what
    /// dynamic_cast tells, for the price of one comparison, since nothing derives from this class.
    static PhysicsBody* of(const Node* node);

    /// Adds `shape` (retained); it takes effect the next time the body enters a world.
    void addShape(PhysicsShape* shape);
    /// The shapes in order of addition (owned by the body).
    const std::vector<RefPtr<PhysicsShape>>& getShapes() const { return shapes_; }
    /// The first shape, or null.
    PhysicsShape* getFirstShape() const { return shapes_.empty() ? nullptr : shapes_[0].get(); }

    /// The node carrying the body, or null.
    Node* getNode() const { return node_; }
    /// The world the body is in, or null.
    PhysicsWorld* getWorld() const { return world_; }

    /// Dynamic bodies move under velocity and gravity; static ones stay where their node is.
    void setDynamic(bool dynamic);
    /// See setDynamic.
    bool isDynamic() const { return dynamic_; }
    /// Whether the world's gravity acts on this body (on by default).
    void setGravityEnable(bool enable);
    /// See setGravityEnable.
    bool isGravityEnabled() const { return gravityEnabled_; }

    /// Linear velocity in points per second; may be called at any time, also in a contact
    /// callback.
    void setVelocity(Vec2 velocity);
    /// See setVelocity.
    Vec2 getVelocity() const;
    /// Position of the body's origin in the scene, in points.
    Vec2 getPosition() const;

    /// Which categories this body belongs to (all bits by default).
    void setCategoryBitmask(uint32_t mask);
    /// See setCategoryBitmask.
    uint32_t getCategoryBitmask() const { return category_; }
    /// Which categories this body collides with (all bits by default).
    void setCollisionBitmask(uint32_t mask);
    /// See setCollisionBitmask.
    uint32_t getCollisionBitmask() const { return collision_; }
    /// Which categories raise a contact-begin with this body (none by default).
    void setContactTestBitmask(uint32_t mask);
    /// See setContactTestBitmask.
    uint32_t getContactTestBitmask() const { return contactTest_; }
    /// Group number (0 by default); see the filtering rules above.
    void setGroup(int group);
    /// See setGroup.
    int getGroup() const { return group_; }

    /// True when the two bodies' masks and groups make them collide.
    static bool collides(const PhysicsBody& a, const PhysicsBody& b);
    /// collides(a, b) for an `a` of these masks and group.
    static bool collides(uint32_t category, uint32_t collision, int group, const PhysicsBody& b);
    /// True when the two bodies' masks and groups make their contact-begin reported.
    static bool reportsContact(const PhysicsBody& a, const PhysicsBody& b);
    /// The group as Box2D's 16-bit filter keeps it for a quick first test (0 when it does not
    /// fit).
    int16_t fixtureGroup() const;

    // NodeBody hooks, called by the node.
    void onAttach(Node* node) override;
    void onDetach() override;
    void onNodeEnter() override;
    void onNodeExit() override;
    void onNodeTransformChanged() override;

  private:
    friend class PhysicsWorld;

    PhysicsBody() = default;

    /// The world of the scene the node is in, if the node is running in a physics scene.
    PhysicsWorld* findWorld() const;
    void joinWorld(PhysicsWorld* world);
    void leaveWorld();
    /// Creates the Box2D body from the node's current transform (world unlocked).
    void createB2Body();
    /// Gives a dynamic body its mass: from the densities, or 1 when they are all 0.
    void applyMass();
    /// Moves the Box2D body to the node (world unlocked).
    void applyNodeTransform();
    /// Runs the changes queued while the world was stepping.
    void applyPending();
    /// Marks the Box2D body's contacts for refiltering, now or after the step.
    void refilter();
    /// Moves the node to the Box2D body after a step; `parentToWorldInverse` maps the scene to
    /// the node's parent.
    void syncNode(const Affine& parentToWorldInverse);
    /// The node's position in the scene and its rotation in radians (Box2D's sense).
    void nodePlacement(Vec2& position, float& angle) const;
    /// Called when the world goes away first.
    void forgetWorld();
    /// Restores the speed the body had before the step when it only met statics elastically;
    /// returns the squared speed the body has now.
    float keepElasticSpeed(bool gravityActs);
    /// After a step, for each of `movers` (a world's moving bodies, in any order): keeps its
    /// elastic speed, moves its node to it and notes the speed the next step starts from.
    static void followSteps(const std::vector<PhysicsBody*>& movers, bool gravityActs);
    /// Takes the present speed as the one the next step starts from. Outside a step only the
    /// game (setVelocity), a new body or a change of type changes a speed, and each notes it.
    void noteStepStartSpeed();

    // What the world reads and writes after every step of a moving body comes first, so that
    // with the class's alignment it shares one cache line with the object's header; the step
    // itself has just filled the cache with Box2D's own data.
    Node* node_ = nullptr;
    b2Body* b2body_ = nullptr;
    float stepStartSpeedSq_ = 0.f;  // squared speed in metres per second the step started from
    bool elastic_ = false;          // every shape has restitution 1 and no friction
    bool gravityEnabled_ = true;
    bool dynamic_ = true;
    Vec2 appliedPosition_;

    std::vector<RefPtr<PhysicsShape>> shapes_;
    PhysicsWorld* world_ = nullptr;
    size_t memberIndex_ = 0;
    size_t moverIndex_ = SIZE_MAX;  // in the world's movers, SIZE_MAX when not one
    bool sensorQueued_ = false;     // waits in the world's statics to settle

    Vec2 velocity_;  // kept while the body is outside a world
    uint32_t category_ = 0xFFFFFFFFu;
    uint32_t collision_ = 0xFFFFFFFFu;
    uint32_t contactTest_ = 0u;
    int group_ = 0;

    bool pendingCreate_ = false;
    bool pendingTransform_ = false;
    bool pendingType_ = false;
    bool pendingRefilter_ = false;
    bool queued_ = false;
    float appliedAngle_ = 0.f;
};

}  // namespace eng
