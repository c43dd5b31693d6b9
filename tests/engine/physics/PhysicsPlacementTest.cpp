// Bodies and nodes keep each other in place; the scene steps its world when asked to.

#include <ostream>
#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Scene.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsFixture, StaticBodyFollowsItsNodesMoveAction) {
    Node* board = Node::create();
    board->setPosition(10, 20);
    layer_->addChild(board);
    Node* block = addCell({100, 300}, kBlock, {41, 41}, board);
    EXPECT_EQ(bodyOf(block)->getPosition(), Vec2(110, 320));

    block->runAction(eng::MoveTo::create(0.5f, {200, 250}));
    for (int frame = 0; frame < 40; ++frame) {
        director_.tick(1.f / 60.f);
        Vec2 expected = block->getPosition() + Vec2(10, 20);
        ASSERT_NEAR(bodyOf(block)->getPosition().x, expected.x, 1e-3f) << "frame " << frame;
        ASSERT_NEAR(bodyOf(block)->getPosition().y, expected.y, 1e-3f) << "frame " << frame;
    }
    EXPECT_EQ(block->getPosition(), Vec2(200, 250));

    // A ball meets the block where it is now, not where it was.
    Node* ball = addBall({210, 100}, {0, 1000});
    step(60);
    EXPECT_EQ(beginsBetween(ball, block), 1);
    EXPECT_LT(bodyOf(ball)->getVelocity().y, 0.f);
}

// Pulsing and spinning about the y axis leave a node where it is: its body stays put, and a
// move afterwards still takes it along.
TEST_F(PhysicsFixture, StaticBodyStaysPutWhileItsNodePulsesAndSpinsAndFollowsALaterMove) {
    Node* block = addCell({100, 300}, kBlock, {41, 41});
    block->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::ScaleTo::create(0.2f, 1.5f), eng::ScaleTo::create(0.2f, 1.f)})));
    block->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.f, eng::Vec3(0, 360, 0))));
    for (int frame = 0; frame < 30; ++frame) {
        director_.tick(1.f / 60.f);
        ASSERT_EQ(bodyOf(block)->getPosition(), Vec2(100, 300)) << "frame " << frame;
    }
    block->setPosition(150, 320);
    EXPECT_EQ(bodyOf(block)->getPosition(), Vec2(150, 320));

    // A ball sent at it meets it where it went.
    Node* ball = addBall({150, 100}, {0, 1000});
    step(60);
    EXPECT_EQ(beginsBetween(ball, block), 1);
}

TEST_F(PhysicsFixture, DynamicNodeFollowsItsBodyUnderAnOffsetParent) {
    Node* group = Node::create();
    group->setPosition(-30, 50);
    layer_->addChild(group);
    Node* ball = addBall({100, 100}, {240, 480}, 8.f, group);
    step(24);  // 0.1 s
    EXPECT_NEAR(bodyOf(ball)->getPosition().x, 70 + 24.f, 1e-3f);
    EXPECT_NEAR(bodyOf(ball)->getPosition().y, 150 + 48.f, 1e-3f);
    EXPECT_NEAR(ball->getPositionX(), 100 + 24.f, 1e-3f);
    EXPECT_NEAR(ball->getPositionY(), 100 + 48.f, 1e-3f);

    // Moving the node by hand moves the body with it.
    ball->setPosition(10, 10);
    EXPECT_EQ(bodyOf(ball)->getPosition(), Vec2(-20, 60));
}

TEST_F(PhysicsFixture, CircleRadiusTakesTheNodesScale) {
    addWalls({0, 40, 320, 489});
    Node* node = Node::create();
    node->setScale(0.5f);
    node->setPosition(200, 300);
    PhysicsBody* body = PhysicsBody::createCircle(16.f, {0.f, 1.f, 0.f});
    applyMasks(body, kBall);
    node->setPhysicsBody(body);
    layer_->addChild(node);
    body->setVelocity({240, 0});

    float xAtBegin = 0.f;
    onBegin = [&](PhysicsContact&) {
        xAtBegin = body->getPosition().x;
        return true;
    };
    step(240);
    // Touches the right wall (x = 320) with a radius of 8, not 16.
    EXPECT_NEAR(xAtBegin, 320.f - 8.f, 1.5f);
}

TEST_F(PhysicsFixture, BodyAttachedToARunningNodeJoinsAndTheOneItReplacesLeaves) {
    Node* node = Node::create();
    node->setPosition(50, 60);
    layer_->addChild(node);
    eng::RefPtr<PhysicsBody> first(PhysicsBody::createBox({10, 10}));
    node->setPhysicsBody(first.get());
    EXPECT_EQ(first->getWorld(), world());
    EXPECT_EQ(first->getPosition(), Vec2(50, 60));

    eng::RefPtr<PhysicsBody> second(PhysicsBody::createCircle(5));
    node->setPhysicsBody(second.get());
    EXPECT_EQ(first->getWorld(), nullptr);
    EXPECT_EQ(first->getNode(), nullptr);
    EXPECT_EQ(second->getWorld(), world());
    EXPECT_EQ(world()->getBodyCount(), 1u);
}

// A node body of another kind, which PhysicsBody::of must not take for a physics body.
class OtherBody : public eng::NodeBody {
  public:
    void onAttach(Node*) override {}
    void onDetach() override {}
};

TEST_F(PhysicsFixture, OfGivesANodesPhysicsBodyAndNullForAnyOtherNode) {
    Node* physical = Node::create();
    eng::RefPtr<PhysicsBody> body(PhysicsBody::createCircle(5));
    physical->setPhysicsBody(body.get());
    Node* bare = Node::create();
    Node* other = Node::create();
    eng::RefPtr<OtherBody> otherBody(new OtherBody());
    otherBody->release();  // the RefPtr holds the only reference
    other->setPhysicsBody(otherBody.get());

    EXPECT_EQ(PhysicsBody::of(physical), body.get());
    EXPECT_EQ(PhysicsBody::of(bare), nullptr);
    EXPECT_EQ(PhysicsBody::of(other), nullptr);
    EXPECT_EQ(PhysicsBody::of(nullptr), nullptr);
}

TEST_F(PhysicsFixture, BodyLeavingAndReenteringTheSceneKeepsItsVelocity) {
    Node* ball = addBall({100, 100}, {120, -60});
    const size_t bodies = world()->getBodyCount();
    eng::RefPtr<Node> keep(ball);
    ball->removeFromParent();
    EXPECT_EQ(world()->getBodyCount(), bodies - 1);
    EXPECT_EQ(bodyOf(ball)->getWorld(), nullptr);

    layer_->addChild(ball);
    EXPECT_EQ(bodyOf(ball)->getWorld(), world());
    EXPECT_EQ(bodyOf(ball)->getVelocity(), Vec2(120, -60));
    step(24);
    EXPECT_NEAR(ball->getPositionX(), 112.f, 1e-3f);
}

// A pause or shop screen pushed over the play scene stops its balls; popping it lets them go on
// from where they were, without reporting again a touch that was under way.
TEST_F(PhysicsFixture, BallsOfACoveredSceneGoOnWhenItIsUncovered) {
    Node* block = addCell({160, 200}, kBlock);
    Node* pickup = addCell({60, 300}, kPickup);
    Node* resting = addBall({160, 200 + 20.5f + 8.f}, {0, 0});
    Node* moving = addBall({250, 100}, {0, 600});
    step(4);
    ASSERT_EQ(beginsBetween(resting, block), 1);
    const Vec2 before = moving->getPosition();

    director_.pushScene(eng::Scene::create());
    for (int i = 0; i < 3; ++i) director_.tick(1.f / 60.f);
    // Taken out while nobody sees the scene: it must not linger in the world.
    eng::RefPtr<Node> keep(pickup);
    pickup->removeFromParent();
    director_.popScene();
    director_.tick(1.f / 60.f);

    EXPECT_EQ(bodyOf(pickup)->getWorld(), nullptr);
    EXPECT_EQ(moving->getPosition(), before);
    step(24);
    EXPECT_EQ(beginsBetween(resting, block), 1);
    EXPECT_NEAR(moving->getPositionY(), before.y + 60.f, 1e-2f);
    EXPECT_NEAR(bodyOf(moving)->getVelocity().y, 600.f, 1e-2f);
}

struct AutoStepCase {
    std::string name;
    bool autoStep;
    float speed;
    float expectedTravel;  // points in one 1/60 s frame at 600 pt/s
};

// Names the case in test listings.
void PrintTo(const AutoStepCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoStepTest : public PhysicsFixture, public ::testing::WithParamInterface<AutoStepCase> {};

TEST_P(AutoStepTest, SceneStepsItsWorldEachFrameOnlyWhenAsked) {
    Node* ball = addBall({100, 100}, {600, 0});
    world()->setAutoStep(GetParam().autoStep);
    world()->setSpeed(GetParam().speed);
    director_.tick(1.f / 60.f);
    EXPECT_NEAR(ball->getPositionX() - 100.f, GetParam().expectedTravel, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Modes, AutoStepTest,
                         ::testing::Values(AutoStepCase{"On", true, 1.f, 10.f},
                                           AutoStepCase{"DoubleSpeed", true, 2.f, 20.f},
                                           AutoStepCase{"Off", false, 1.f, 0.f}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace physics_test
