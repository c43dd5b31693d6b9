// How masks and groups pair bodies up in the engine's world: groups over masks, bounce speeds,
// statics, mask changes on touching bodies and refused contacts.

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class PairingTest : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairingTest, MoverBouncesOrPassesAndIsReportedAsTheMasksSay) {
    expectPairing(GetParam());
}

// The game's own table is checked with the game (tests/game/play/PhysicsMasksTest.cpp); here,
// the engine's rules with masks of no game: a shared positive group always collides and a shared
// negative group never does, whatever the masks say.
INSTANTIATE_TEST_SUITE_P(
    GroupRules, PairingTest,
    ::testing::Values(PairCase{"PositiveGroupOverridesMasks", Masks{4, 0, 0, 3}, Other::Block,
                               Masks{2, 0, 0, 3}, true, 0},
                      PairCase{"NegativeGroupOverridesMasks", Masks{4, 2, 15, -5}, Other::Block,
                               Masks{2, 4, 15, -5}, false, 0}),
    [](const auto& info) { return info.param.name; });

class BounceSpeedTest : public PhysicsFixture, public ::testing::WithParamInterface<float> {};

// Slow bounces stay elastic (no restitution threshold) and fast ones neither tunnel nor lose
// speed.
TEST_P(BounceSpeedTest, BallComesOffAWallAtTheSpeedItHitIt) {
    const float speed = GetParam();
    Node* walls = addWalls({0, 40, 320, 489});
    Node* ball = addBall({300, 300}, {speed, 0});
    int steps = static_cast<int>(240.f * 2.f * 12.f / speed) + 24;  // there and a little back
    step(steps);
    EXPECT_EQ(beginsBetween(ball, walls), 1);
    EXPECT_NEAR(bodyOf(ball)->getVelocity().x, -speed, speed * 1e-3f);
    EXPECT_LT(ball->getPositionX(), 320.f - 8.f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, BounceSpeedTest, ::testing::Values(20.f, 500.f, 3000.f));

// The speed a wall bounce gives back is the one the ball had when that step began: one it
// got from another moving body earlier stays, and is not traded back for its launch speed.
TEST_F(PhysicsFixture, ASpeedTradedWithAnotherBallIsTheOneTheNextWallBounceKeeps) {
    addWalls({0, 40, 320, 489});
    constexpr Masks kTrading{4, 4 | 0xFFFF0000u, 0, 0};  // balls that meet each other and walls
    Node* fast = addBall({120, 300}, {500, 0});
    Node* slow = addBall({200, 300}, {-200, 0});
    applyMasks(bodyOf(fast), kTrading);
    applyMasks(bodyOf(slow), kTrading);
    // They meet within a tenth of a second and swap speeds.
    step(48);
    ASSERT_NEAR(bodyOf(fast)->getVelocity().x, -200.f, 200.f * 1e-3f);
    ASSERT_NEAR(bodyOf(slow)->getVelocity().x, 500.f, 500.f * 1e-3f);
    // Alone now, the formerly fast one reaches the left wall at 200 and comes off it.
    slow->removeFromParent();
    step(240);
    EXPECT_GT(bodyOf(fast)->getVelocity().x, 0.f) << "off the left wall";
    EXPECT_NEAR(bodyOf(fast)->getVelocity().length(), 200.f, 200.f * 1e-3f);
}

TEST_F(PhysicsFixture, StaticBodiesNeverMeetEvenWhenOverlapping) {
    Node* walls = addWalls({0, 40, 320, 489});
    Node* block = addCell({2, 200}, kBlock);  // half inside the left wall
    Node* pickup = addCell({20, 200}, kPickup);
    Node* block2 = addCell({30, 210}, kBlock);
    step(30);
    EXPECT_TRUE(begins_.empty());
    EXPECT_EQ(bodyOf(block)->getPosition(), Vec2(2, 200));
    EXPECT_EQ(bodyOf(pickup)->getPosition(), Vec2(20, 200));
    EXPECT_EQ(bodyOf(block2)->getPosition(), Vec2(30, 210));
    EXPECT_EQ(bodyOf(walls)->getPosition(), Vec2(160, 284.5f));
}

TEST_F(PhysicsFixture, BallCrossingAPickupIsReportedOncePerTouch) {
    Node* walls = addWalls({0, 40, 320, 489});
    Node* pickup = addCell({160, 300}, kPickup);
    // Slow enough to overlap the pickup for well over a hundred steps.
    Node* ball = addBall({160, 100}, {0, 100});
    step(240 * 3);
    EXPECT_GT(ball->getPositionY(), 300.f + 20.5f + 8.f);
    EXPECT_EQ(beginsBetween(ball, pickup), 1);

    // Back down through it: a new touch, a new report.
    bodyOf(ball)->setVelocity({0, -100});
    step(240 * 3);
    EXPECT_LT(ball->getPositionY(), 300.f - 20.5f - 8.f);
    EXPECT_EQ(beginsBetween(ball, pickup), 2);
    EXPECT_EQ(beginsBetween(ball, walls), 0);
}

// Box2D keeps no contact for a pair the filter turned down; a mask change must bring it back
// even when neither body moves.
TEST_F(PhysicsFixture, MaskChangeReachesBodiesThatAlreadyOverlap) {
    Node* block = addCell({160, 300}, kBlock);
    Node* ball = addBall({160, 300}, {0, 0});
    applyMasks(bodyOf(ball), Masks{16, 0, 0, -1});  // outside every mask of the block
    step(10);
    ASSERT_EQ(beginsBetween(ball, block), 0);

    applyMasks(bodyOf(ball), kBall);
    step(2);  // the pair is found at the end of one step and touches in the next
    EXPECT_EQ(beginsBetween(ball, block), 1);
}

// While every ball passes a block it is left out of the solver; a ball that can meet it must
// still bounce off it, from the step after it arrives, and the recalled ball keeps passing.
TEST_F(PhysicsFixture, ABlockEveryBallPassesStillStopsABallThatCanMeetIt) {
    addWalls({0, 40, 320, 489});
    Node* block = addCell({160, 300}, kBlock);
    Node* recalled = addBall({160, 200}, {0, 0});
    applyMasks(bodyOf(recalled), kRecallBall);
    bodyOf(recalled)->setVelocity({0, 300});
    step(120);
    ASSERT_GT(recalled->getPositionY(), 300.f + 20.5f + 8.f) << "the recalled ball passes";

    Node* ball = addBall({160, 200}, {0, 0});
    bodyOf(ball)->setVelocity({0, 300});
    float highest = ball->getPositionY();
    for (int i = 0; i < 120; ++i) {
        step(1);
        highest = std::max(highest, ball->getPositionY());
    }
    EXPECT_LT(highest, 300.f - 20.5f - 8.f + 1.f);
    EXPECT_EQ(beginsBetween(ball, block), 1);
}

// Whether Box2D treats the cell of `node` as a sensor (out of the solver) right now.
bool isSensor(eng::PhysicsWorld& world, Node* node) {
    for (b2Body* b = world.box2dWorld()->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetUserData().pointer == reinterpret_cast<uintptr_t>(node->getPhysicsBody()))
            return b->GetFixtureList()->IsSensor();
    }
    ADD_FAILURE() << "the node has no Box2D body";
    return false;
}

// A static is a sensor exactly while no moving body can meet it, through every change that can
// decide it: balls of a kind arriving and leaving, a ball's masks changing, a new cell, and a
// cell's own masks changing while the balls stay as they are.
TEST_F(PhysicsFixture, AStaticIsASensorExactlyWhileNoMovingBodyCanMeetIt) {
    Node* block = addCell({160, 300}, kBlock);
    Node* recalled = addBall({60, 100}, {0, 0});
    applyMasks(bodyOf(recalled), kRecallBall);
    step(1);
    EXPECT_TRUE(isSensor(*world(), block)) << "only a recalled ball flies";

    Node* ball = addBall({260, 100}, {0, 0});
    step(1);
    EXPECT_FALSE(isSensor(*world(), block)) << "a ball that can meet it arrived";

    ball->removeFromParent();
    step(1);
    EXPECT_TRUE(isSensor(*world(), block)) << "that ball left";

    applyMasks(bodyOf(recalled), kBall);
    step(1);
    EXPECT_FALSE(isSensor(*world(), block)) << "the recalled ball flies free again";

    Node* pickup = addCell({100, 300}, kPickup);
    step(1);
    EXPECT_TRUE(isSensor(*world(), pickup)) << "a new pickup, which balls pass";
    EXPECT_FALSE(isSensor(*world(), block));

    applyMasks(bodyOf(pickup), kBlock);
    step(1);
    EXPECT_FALSE(isSensor(*world(), pickup)) << "the pickup's cell became a block";
    bodyOf(pickup)->setDynamic(true);
    bodyOf(pickup)->setDynamic(false);
    step(1);
    EXPECT_FALSE(isSensor(*world(), pickup)) << "retyped there and back";
}

// The kinds of moving bodies are kept by count: a kind goes only with the last body of it,
// whether that body leaves or takes other masks, and comes back with the first.
TEST_F(PhysicsFixture, AKindOfBallGoesOnlyWithTheLastBallOfIt) {
    Node* block = addCell({160, 300}, kBlock);
    Node* first = addBall({60, 100}, {0, 0});
    Node* second = addBall({260, 100}, {0, 0});
    step(1);
    ASSERT_FALSE(isSensor(*world(), block));

    first->removeFromParent();
    step(1);
    EXPECT_FALSE(isSensor(*world(), block)) << "one ball of the kind is left";

    applyMasks(bodyOf(second), kRecallBall);
    step(1);
    EXPECT_TRUE(isSensor(*world(), block)) << "the last one of the kind took other masks";

    Node* third = addBall({160, 100}, {0, 0});
    applyMasks(bodyOf(third), kRecallBall);
    applyMasks(bodyOf(second), kBall);
    step(1);
    EXPECT_FALSE(isSensor(*world(), block)) << "the kind came back with a refiltered ball";

    second->removeFromParent();
    step(1);
    EXPECT_TRUE(isSensor(*world(), block)) << "only recalled balls are left";
}

struct FallCase {
    std::string name;
    Masks ballMasks;
    bool passesBlock;
};

// Names the case in test listings.
void PrintTo(const FallCase& c, std::ostream* os) {
    *os << c.name;
}

class RecallTest : public PhysicsFixture, public ::testing::WithParamInterface<FallCase> {};

// A ball lies on top of a block, touching it, when the game recalls it: velocity (0, -1000),
// gravity (0, -1000) and, for a real recall, the recall masks.
TEST_P(RecallTest, BallTouchingABlockWhenRecalled) {
    Node* walls = addWalls({0, 40, 320, 489});
    Node* block = addCell({160, 200}, kBlock);
    Node* ball = addBall({160, 200 + 20.5f + 8.f}, {0, 0});
    step(10);
    ASSERT_EQ(beginsBetween(ball, block), 1) << "the ball must already touch the block";

    applyMasks(bodyOf(ball), GetParam().ballMasks);
    bodyOf(ball)->setVelocity({0, -1000});
    world()->setGravity({0, -1000});
    float lowest = ball->getPositionY();
    for (int i = 0; i < 240; ++i) {
        step(1);
        lowest = std::min(lowest, ball->getPositionY());
        // The touch already going on is not reported again (later bounces are new touches).
        if (i == 10) {
            EXPECT_EQ(beginsBetween(ball, block), 1);
        }
    }
    if (GetParam().passesBlock) {
        EXPECT_LT(lowest, 40.f + 8.f + 1.f);
        EXPECT_GE(beginsBetween(ball, walls), 1);
    } else {
        EXPECT_GT(lowest, 200.f + 20.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, RecallTest,
                         ::testing::Values(FallCase{"RecallMasks", kRecallBall, true},
                                           FallCase{"PlayMasks", kBall, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PhysicsFixture, RefusedContactPassesThroughUntilItEnds) {
    Node* walls = addWalls({0, 40, 320, 489});
    Node* block = addCell({160, 300}, kBlock);
    Node* ball = addBall({160, 100}, {0, 500});
    int refusals = 0;
    onBegin = [&](PhysicsContact& contact) {
        bool withBlock = contact.getShapeA()->getBody()->getNode() == block ||
                         contact.getShapeB()->getBody()->getNode() == block;
        if (withBlock && refusals == 0) {
            ++refusals;
            return false;
        }
        return true;
    };
    // Through the block, off the top wall, and back: the second touch is accepted.
    float highest = 0.f;
    for (int i = 0; i < 360; ++i) {
        step(1);
        highest = std::max(highest, ball->getPositionY());
    }
    EXPECT_GT(highest, 529.f - 8.f - 1.f);
    EXPECT_EQ(beginsBetween(ball, walls), 1);
    EXPECT_EQ(beginsBetween(ball, block), 2);
    EXPECT_GT(ball->getPositionY(), 300.f + 20.5f);
    EXPECT_GT(bodyOf(ball)->getVelocity().y, 0.f) << "the accepted touch bounces the ball";
}

}  // namespace
}  // namespace physics_test
