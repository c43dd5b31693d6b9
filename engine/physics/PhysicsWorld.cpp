#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/EventPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContactRouter.h"

// Box2D times every step and every island for its profile, two clock reads each, which comes
// to a third of a step with a few dozen balls flying apart; nothing here reads the profile. These
// definitions take the place of the library's own for the whole program (its calls go through
// the dynamic linker), so any Box2D world in the process, ours or not, steps without the clock.
b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.f;
}

namespace eng {

namespace {

// Box2D's recommended iteration counts; the balls' single contact points converge at once.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A stalled frame must not turn into thousands of steps.
constexpr int kMaxSubsteps = 64;

}  // namespace

PhysicsWorld::PhysicsWorld(Scene* owner)
    : owner_(owner),
      world_(std::make_unique<b2World>(b2Vec2(0.f, 0.f))),
      router_(std::make_unique<PhysicsContactRouter>(*this)) {
    world_->SetContactFilter(router_.get());
    world_->SetContactListener(router_.get());
}

PhysicsWorld::~PhysicsWorld() {
    for (PhysicsBody* body : members_) body->forgetWorld();
    members_.clear();
    movers_.clear();
    moverKindOf_.clear();
    kindCounts_.clear();
    staticsToSettle_.clear();
    pendingApply_.clear();
    listeners_.clear();
    world_.reset();
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    gravity_ = gravity;
    world_->SetGravity(b2Vec2(gravity.x / kPointsPerMeter, gravity.y / kPointsPerMeter));
}

void PhysicsWorld::setSubstepTime(float seconds) {
    if (seconds > 0.f)
        substep_ = seconds;
}

void PhysicsWorld::step(float dt) {
    if (locked_ || dt <= 0.f)
        return;
    settleSensors();
    locked_ = true;
    ++stepsTaken_;
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    locked_ = false;
    flushPending();
    syncDynamicNodes();
}

void PhysicsWorld::update(float dt) {
    float total = dt * speed_;
    if (!(total > 0.f))
        return;
    // The small allowance keeps 1/60 from becoming five steps of 1/240 through rounding.
    int steps = static_cast<int>(std::ceil(total / substep_ - 1e-3f));
    steps = std::clamp(steps, 1, kMaxSubsteps);
    float h = total / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) step(h);
}

void PhysicsWorld::addMember(PhysicsBody* body) {
    body->memberIndex_ = members_.size();
    members_.push_back(body);
}

void PhysicsWorld::removeMember(PhysicsBody* body) {
    size_t index = body->memberIndex_;
    if (index >= members_.size() || members_[index] != body)
        return;
    members_[index] = members_.back();
    members_[index]->memberIndex_ = index;
    members_.pop_back();
}

void PhysicsWorld::dropStrayBodies() {
    std::vector<PhysicsBody*> members = members_;
    for (PhysicsBody* body : members) {
        if (!body->node_ || body->node_->getScene() != owner_)
            body->leaveWorld();
    }
}

void PhysicsWorld::destroyLater(b2Body* body) {
    pendingDestroy_.push_back(body);
}

void PhysicsWorld::applyLater(PhysicsBody* body) {
    if (body->queued_)
        return;
    body->queued_ = true;
    pendingApply_.emplace_back(body);
}

void PhysicsWorld::flushPending() {
    if (pendingDestroy_.empty() && pendingApply_.empty())
        return;
    // Destroying reports the end of touching contacts; their fixtures name no shape any more.
    for (b2Body* body : pendingDestroy_) world_->DestroyBody(body);
    pendingDestroy_.clear();
    std::vector<RefPtr<PhysicsBody>> bodies;
    bodies.swap(pendingApply_);
    for (auto& body : bodies) body->applyPending();
}

void PhysicsWorld::addMover(PhysicsBody* body) {
    const MoverKind kind{body->category_, body->collision_, body->group_};
    if (body->moverIndex_ != SIZE_MAX) {
        // A mover refiltered: counted again under its new masks.
        MoverKind& counted = moverKindOf_[body->moverIndex_];
        if (counted == kind)
            return;
        uncountKind(counted);
        counted = kind;
        countKind(kind);
        return;
    }
    body->moverIndex_ = movers_.size();
    movers_.push_back(body);
    moverKindOf_.push_back(kind);
    countKind(kind);
}

void PhysicsWorld::removeMover(PhysicsBody* body) {
    const size_t index = body->moverIndex_;
    if (index >= movers_.size() || movers_[index] != body)
        return;
    uncountKind(moverKindOf_[index]);
    movers_[index] = movers_.back();
    moverKindOf_[index] = moverKindOf_.back();
    movers_[index]->moverIndex_ = index;
    movers_.pop_back();
    moverKindOf_.pop_back();
    body->moverIndex_ = SIZE_MAX;
}

void PhysicsWorld::countKind(const MoverKind& kind) {
    auto it = std::find_if(kindCounts_.begin(), kindCounts_.end(),
                           [&kind](const auto& entry) { return entry.first == kind; });
    if (it != kindCounts_.end()) {
        ++it->second;
        return;
    }
    kindCounts_.emplace_back(kind, 1);
    kindsStale_ = true;
}

void PhysicsWorld::uncountKind(const MoverKind& kind) {
    auto it = std::find_if(kindCounts_.begin(), kindCounts_.end(),
                           [&kind](const auto& entry) { return entry.first == kind; });
    if (it == kindCounts_.end() || --it->second > 0)
        return;
    kindCounts_.erase(it);
    kindsStale_ = true;
}

void PhysicsWorld::bodyChanged(PhysicsBody* body) {
    // A moving body's masks may be a kind no other has; a static one needs its own flags.
    if (body->b2body_ != nullptr && body->dynamic_) {
        addMover(body);
        return;
    }
    if (body->moverIndex_ != SIZE_MAX)
        removeMover(body);
    if (body->b2body_ != nullptr && !body->sensorQueued_) {
        body->sensorQueued_ = true;
        staticsToSettle_.push_back(body);
    }
}

void PhysicsWorld::bodyLeaving(PhysicsBody* body) {
    if (body->moverIndex_ != SIZE_MAX)
        removeMover(body);
    if (body->sensorQueued_) {
        body->sensorQueued_ = false;
        std::erase(staticsToSettle_, body);
    }
}

void PhysicsWorld::settleSensor(const PhysicsBody& body) const {
    const bool sensor =
        std::none_of(moverKinds_.begin(), moverKinds_.end(), [&body](const MoverKind& kind) {
            return PhysicsBody::collides(kind.category, kind.collision, kind.group, body);
        });
    for (b2Fixture* f = body.b2body_->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor() != sensor)
            f->SetSensor(sensor);
    }
}

void PhysicsWorld::settleSensors() {
    // Nearly every step: nothing changed since the last.
    if (!kindsStale_ && staticsToSettle_.empty())
        return;
    bool all = false;
    if (kindsStale_) {
        kindsStale_ = false;
        // Moving bodies come in few kinds of masks (all balls share one), so one of each is
        // enough. When the kinds are the ones the statics were settled with, those stay right.
        std::vector<MoverKind> kinds;
        kinds.reserve(kindCounts_.size());
        for (const auto& entry : kindCounts_) kinds.push_back(entry.first);
        auto within = [](const std::vector<MoverKind>& a, const std::vector<MoverKind>& b) {
            return std::all_of(a.begin(), a.end(), [&b](const MoverKind& k) {
                return std::find(b.begin(), b.end(), k) != b.end();
            });
        };
        if (!within(kinds, moverKinds_) || !within(moverKinds_, kinds)) {
            moverKinds_ = std::move(kinds);
            all = true;
        }
    }
    if (all) {
        // No change of type is pending between steps, so the body's own flag tells its Box2D
        // type without a visit to the Box2D body.
        for (const PhysicsBody* body : members_) {
            if (body->b2body_ != nullptr && !body->dynamic_)
                settleSensor(*body);
        }
    } else {
        for (const PhysicsBody* body : staticsToSettle_) {
            if (body->b2body_ != nullptr && !body->dynamic_)
                settleSensor(*body);
        }
    }
    for (PhysicsBody* body : staticsToSettle_) body->sensorQueued_ = false;
    staticsToSettle_.clear();
}

void PhysicsWorld::syncDynamicNodes() {
    // Each mover is handled on its own, so their order makes no difference.
    PhysicsBody::followSteps(movers_, gravity_.x != 0.f || gravity_.y != 0.f);
}

const std::vector<RefPtr<EventListenerPhysicsContact>>& PhysicsWorld::contactListeners() {
    // Asking the dispatcher places and sorts every listener, so it is asked once per frame (once
    // per step when no Director runs).
    Director* director = Director::getInstance();
    uint64_t key = director ? director->getTotalFrames() : stepsTaken_;
    if (listenersGathered_ && key == gatherKey_)
        return listeners_;
    listenersGathered_ = true;
    gatherKey_ = key;
    listeners_.clear();
    EventDispatcher* dispatcher = dispatcher_;
    if (!dispatcher)
        dispatcher = director ? director->getEventDispatcher() : nullptr;
    if (!dispatcher)
        return listeners_;
    EventPhysicsContact gather(this);
    dispatcher->dispatchEvent(&gather);
    for (EventListenerPhysicsContact* listener : gather.listeners()) {
        listeners_.emplace_back(listener);
    }
    return listeners_;
}

}  // namespace eng
