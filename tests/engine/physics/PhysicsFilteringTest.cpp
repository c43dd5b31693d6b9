// How the game's masks and groups pair bodies up: who bounces, who passes, who gets reported.

#include <cmath>
#include <ostream>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

enum class Other { Walls, Block, Pickup, Ball };

struct PairCase {
    std::string name;
    Masks mover;
    Other other;
    Masks otherMasks;
    bool bounces;
    int begins;
};

// Names the case in test listings.
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class PairingTest : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

// A ball starts at x = 100 moving right at 300 pt/s; the other body's near face is at x = 160.
TEST_P(PairingTest, MoverBouncesOrPassesAndIsReportedAsTheMasksSay) {
    const PairCase& c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(
    GameMasks, PairingTest,
    ::testing::Values(PairCase{"BallWall", kBall, Other::Walls, kWall, true, 1},
                      PairCase{"BallBlock", kBall, Other::Block, kBlock, true, 1},
                      PairCase{"BallPickup", kBall, Other::Pickup, kPickup, false, 1},
                      PairCase{"BallBall", kBall, Other::Ball, kBall, false, 0},
                      PairCase{"RecalledBallWall", kRecallBall, Other::Walls, kWall, true, 1},
                      PairCase{"RecalledBallBlock", kRecallBall, Other::Block, kBlock, false, 1},
                      PairCase{"RecalledBallPickup", kRecallBall, Other::Pickup, kPickup, false, 1},
                      PairCase{"PositiveGroupOverridesMasks", Masks{4, 0, 0, 3}, Other::Block,
                               Masks{2, 0, 0, 3}, true, 0}),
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
