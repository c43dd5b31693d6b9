#pragma once
// The physics world of one scene, wrapping a Box2D world. Distances are in points (32 points
// make one Box2D metre, which keeps fast balls well under Box2D's per-step travel limit),
// velocities in points per second, gravity in points per second squared.
//
// While a step runs, Box2D bodies cannot be created, destroyed or retyped: such changes made from
// contact callbacks are queued and applied right after the step, before dynamic nodes are moved
// to their bodies.
//
// Contact-begin reports go to the EventListenerPhysicsContact listeners registered on the
// dispatcher (the Director's by default). The listeners are gathered through the dispatcher at
// the first report of each frame (of each step when no Director runs), in its order and with its
// rules; a listener removed, disabled or paused meanwhile is skipped, and one added meanwhile
// joins at the next frame.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class b2Body;
class b2World;

namespace eng {

class EventDispatcher;
class EventListenerPhysicsContact;
class Node;
class PhysicsBody;
class PhysicsContactRouter;
class Scene;

class PhysicsWorld {
  public:
    /// Points per Box2D metre.
    static constexpr float kPointsPerMeter = 32.f;
    /// Debug-draw mask value that draws nothing.
    static constexpr int kDebugDrawNone = 0;
    /// Debug-draw mask value that draws shapes.
    static constexpr int kDebugDrawShape = 1;

    /// A world for the scene `owner` (which owns the world), with zero gravity and auto step on.
    explicit PhysicsWorld(Scene* owner);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The scene that owns the world.
    Scene* getScene() const { return owner_; }

    /// Gravity in points per second squared; may be changed at any time.
    void setGravity(Vec2 gravity);
    /// See setGravity.
    Vec2 getGravity() const { return gravity_; }
    /// Multiplies the time the automatic stepping simulates (1 by default; manual steps ignore it).
    void setSpeed(float speed) { speed_ = speed; }
    /// See setSpeed.
    float getSpeed() const { return speed_; }
    /// When on (the default), the owning scene steps the world every frame.
    void setAutoStep(bool autoStep) { autoStep_ = autoStep; }
    /// See setAutoStep.
    bool isAutoStep() const { return autoStep_; }
    /// Longest single step the automatic stepping takes, in seconds (1/240 by default).
    void setSubstepTime(float seconds);
    /// See setSubstepTime.
    float getSubstepTime() const { return substep_; }
    /// Which debug overlays to draw (kDebugDrawNone by default). Drawing itself is not provided;
    /// the mask is kept for the game's set-up.
    void setDebugDrawMask(int mask) { debugDrawMask_ = mask; }
    /// See setDebugDrawMask.
    int getDebugDrawMask() const { return debugDrawMask_; }
    /// Where contact listeners are looked up; null (the default) means the Director's.
    void setEventDispatcher(EventDispatcher* dispatcher) { dispatcher_ = dispatcher; }

    /// Simulates `dt` seconds in one Box2D step; must not be called from a contact callback.
    void step(float dt);
    /// The automatic stepping: `dt` times the speed, in equal steps no longer than the substep.
    void update(float dt);
    /// True while a step runs (contact callbacks see true).
    bool isLocked() const { return locked_; }
    /// Number of bodies in the world.
    size_t getBodyCount() const { return members_.size(); }
    /// Removes the bodies whose nodes are no longer in the owning scene (nodes taken out while
    /// the scene was not running get no exit call).
    void dropStrayBodies();
    /// The Box2D world underneath, for comparing with plain Box2D (benchmarks): read it, never
    /// step or change it.
    b2World* box2dWorld() const { return world_.get(); }

  private:
    friend class PhysicsBody;
    friend class PhysicsContactRouter;

    void addMember(PhysicsBody* body);
    void removeMember(PhysicsBody* body);
    /// Destroys `body` after the current step (its fixtures no longer name any shape).
    void destroyLater(b2Body* body);
    /// Runs `body`'s queued changes after the current step.
    void applyLater(PhysicsBody* body);
    void flushPending();
    void syncDynamicNodes();
    /// Called after `body`'s Box2D body was made, retyped or refiltered (world unlocked): keeps
    /// the list of moving bodies and asks for the sensor flags it may change to be settled
    /// before the next step.
    void bodyChanged(PhysicsBody* body);
    /// Called before `body`'s Box2D body is destroyed.
    void bodyLeaving(PhysicsBody* body);
    /// Makes every static shape that no moving body collides with (by the current masks) a
    /// Box2D sensor: it still reports its contacts but takes no part in the solver or the
    /// time-of-impact search, which pass-through pickups would otherwise cost at every approach.
    /// Only the statics changed since the last time are looked at, unless the kinds of moving
    /// bodies changed, which may change them all.
    void settleSensors();
    /// Settles the sensor flags of the static `body` against the kinds of moving bodies.
    void settleSensor(const PhysicsBody& body) const;
    void addMover(PhysicsBody* body);
    void removeMover(PhysicsBody* body);
    /// The contact listeners for this frame, gathered on first use.
    const std::vector<RefPtr<EventListenerPhysicsContact>>& contactListeners();

    Scene* owner_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<PhysicsContactRouter> router_;
    Vec2 gravity_;
    float speed_ = 1.f;
    float substep_ = 1.f / 240.f;
    bool autoStep_ = true;
    int debugDrawMask_ = kDebugDrawNone;
    EventDispatcher* dispatcher_ = nullptr;
    bool locked_ = false;

    std::vector<PhysicsBody*> members_;
    // The members with a dynamic Box2D body: the nodes that follow their bodies after each step,
    // and the kinds of masks that decide the statics' sensor flags.
    std::vector<PhysicsBody*> movers_;
    // Masks and group of each kind of moving body (all balls share one).
    struct MoverKind {
        uint32_t category = 0, collision = 0;
        int group = 0;
        bool operator==(const MoverKind&) const = default;
    };
    /// Counts one more mover of `kind`; marks the kinds stale when it is the first.
    void countKind(const MoverKind& kind);
    /// Counts one fewer; marks the kinds stale when it was the last.
    void uncountKind(const MoverKind& kind);
    std::vector<MoverKind> moverKinds_;
    // The kind each mover was counted under (by its index in movers_), and how many movers each
    // kind has: a kind comes or goes only when its count leaves or reaches zero, so a ball
    // launched or home costs no walk over every mover.
    std::vector<MoverKind> moverKindOf_;
    std::vector<std::pair<MoverKind, size_t>> kindCounts_;
    bool kindsStale_ = false;
    // Statics made, retyped or refiltered since the last settling (each flagged sensorQueued_).
    std::vector<PhysicsBody*> staticsToSettle_;
    std::vector<b2Body*> pendingDestroy_;
    std::vector<RefPtr<PhysicsBody>> pendingApply_;
    std::vector<RefPtr<EventListenerPhysicsContact>> listeners_;
    bool listenersGathered_ = false;
    uint64_t gatherKey_ = 0;
    uint64_t stepsTaken_ = 0;
};

}  // namespace eng
