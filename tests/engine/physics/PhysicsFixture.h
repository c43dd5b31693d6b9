#pragma once
// A running physics scene with a layer, a contact listener that records every begin, and
// builders for walls, cells and balls. The sample masks below are shaped like a game's (32-bit
// masks, negative groups) but belong to no game: engine tests know nothing of the game, whose own
// table is tested with the game (tests/game/play/PhysicsMasksTest.cpp).

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Node.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"

namespace physics_test {

using eng::Node;
using eng::PhysicsBody;
using eng::PhysicsContact;
using eng::Size;
using eng::Vec2;

struct Masks {
    uint32_t category;
    uint32_t collision;
    uint32_t contactTest;
    int group;
};

constexpr Masks kWall{0xFFFFFFFFu, 0xFFFFFFFFu, 15, 0};
constexpr Masks kBlock{2, 5, 15, -2};
constexpr Masks kPickup{1, 6, 15, -2};
constexpr Masks kBall{4, 2, 15, -1};
constexpr Masks kRecallBall{2, 4, 15, -1};

constexpr float kStep = 1.f / 240.f;

inline void applyMasks(PhysicsBody* body, const Masks& m) {
    body->setCategoryBitmask(m.category);
    body->setCollisionBitmask(m.collision);
    body->setContactTestBitmask(m.contactTest);
    body->setGroup(m.group);
}

struct Begin {
    Node* a;
    Node* b;
};

/// What a moving ball meets in a pairing check.
enum class Other { Walls, Block, Pickup, Ball };

/// One pairing: the ball's masks, what it meets with which masks, and what must happen.
struct PairCase {
    std::string name;
    Masks mover;
    Other other;
    Masks otherMasks;
    bool bounces;
    int begins;
};

// Names the case in test listings.
inline void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        previousDirector_ = eng::services().director;
        eng::services().director = &director_;
        scene_ = eng::PhysicsScene::create();
        layer_ = Node::create();
        scene_->addChild(layer_);
        director_.runWithScene(scene_);
        director_.tick(0.f);
        world()->setAutoStep(false);

        auto* listener = eng::EventListenerPhysicsContact::create();
        listener->onContactBegin = [this](PhysicsContact& contact) {
            Node* a = contact.getShapeA()->getBody()->getNode();
            Node* b = contact.getShapeB()->getBody()->getNode();
            begins_.push_back({a, b});
            return onBegin ? onBegin(contact) : true;
        };
        director_.getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer_);
        // From here on the tree alone owns the nodes, as in a running game.
        eng::ReleasePool::instance().drain();
    }

    void TearDown() override {
        onBegin = nullptr;
        director_.end();
        eng::ReleasePool::instance().drain();
        eng::services().director = previousDirector_;
    }

    eng::PhysicsWorld* world() const { return scene_->getPhysicsWorld(); }

    void step(int count) {
        for (int i = 0; i < count; ++i) world()->step(kStep);
    }

    /// A dynamic ball of `radius` at `position` with the ball masks, moving at `velocity`.
    Node* addBall(Vec2 position, Vec2 velocity, float radius = 8.f, Node* parent = nullptr) {
        Node* node = Node::create();
        node->setPosition(position);
        PhysicsBody* body = PhysicsBody::createCircle(radius, {0.f, 1.f, 0.f});
        body->setGravityEnable(true);
        applyMasks(body, kBall);
        node->setPhysicsBody(body);
        (parent ? parent : layer_)->addChild(node);
        body->setVelocity(velocity);
        return node;
    }

    /// A static box (a board cell) centred at `centre`.
    Node* addCell(Vec2 centre, const Masks& masks, Size size = {41.f, 41.f},
                  Node* parent = nullptr) {
        Node* node = Node::create();
        node->setPosition(centre);
        PhysicsBody* body = PhysicsBody::createBox(size, {0.f, 1.f, 0.f});
        body->setDynamic(false);
        applyMasks(body, masks);
        node->setPhysicsBody(body);
        (parent ? parent : layer_)->addChild(node);
        return node;
    }

    /// Walls of thickness 5 whose inner faces outline `inner`.
    Node* addWalls(eng::Rect inner) {
        Node* node = Node::create();
        node->setPosition(inner.midX(), inner.midY());
        PhysicsBody* body = PhysicsBody::createEdgeBox(inner.size, {15.f, 1.f, 0.f}, 5.f);
        applyMasks(body, kWall);
        node->setPhysicsBody(body);
        layer_->addChild(node);
        return node;
    }

    static PhysicsBody* bodyOf(Node* node) {
        return static_cast<PhysicsBody*>(node->getPhysicsBody());
    }

    /// A ball starts at x = 100 moving right at 300 pt/s with `c.mover`'s masks; the other body's
    /// near face is at x = 160. Checks that it bounces or passes and how often the pair begins.
    void expectPairing(const PairCase& c) {
        Node* ball = addBall({100, 200}, {300, 0});
        applyMasks(bodyOf(ball), c.mover);
        Node* other = nullptr;
        switch (c.other) {
            case Other::Walls:
                other = addWalls({40, 140, 120, 120});
                break;
            case Other::Block:
            case Other::Pickup:
                other = addCell({170, 200}, c.otherMasks, {20, 40});
                break;
            case Other::Ball:
                other = addBall({168, 200}, {-300, 0});
                break;
        }
        applyMasks(bodyOf(other), c.otherMasks);

        step(120);  // half a second: 150 pt of travel

        Vec2 v = bodyOf(ball)->getVelocity();
        if (c.bounces) {
            EXPECT_NEAR(v.x, -300.f, 3.f);
            EXPECT_LT(ball->getPositionX(), 160.f - 8.f + 0.5f);
        } else {
            EXPECT_NEAR(v.x, 300.f, 0.01f);
            EXPECT_NEAR(ball->getPositionX(), 250.f, 0.5f);
        }
        EXPECT_NEAR(v.y, 0.f, 0.01f);
        EXPECT_EQ(beginsBetween(ball, other), c.begins);
    }

    /// Begins recorded between `a` and `b`, in either order.
    int beginsBetween(Node* a, Node* b) const {
        int n = 0;
        for (const Begin& begin : begins_) {
            if ((begin.a == a && begin.b == b) || (begin.a == b && begin.b == a))
                ++n;
        }
        return n;
    }

    std::function<bool(PhysicsContact&)> onBegin;
    std::vector<Begin> begins_;
    eng::Director director_;
    eng::Director* previousDirector_ = nullptr;
    eng::PhysicsScene* scene_ = nullptr;
    Node* layer_ = nullptr;
};

}  // namespace physics_test
