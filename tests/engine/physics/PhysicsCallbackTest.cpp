// What a contact handler may do to the world while it steps.

#include "engine/core/Scene.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

bool involves(PhysicsContact& contact, Node* node) {
    return contact.getShapeA()->getBody()->getNode() == node ||
           contact.getShapeB()->getBody()->getNode() == node;
}

TEST_F(PhysicsFixture, HandlerRemovesBothPartiesOfTheContact) {
    addWalls({0, 40, 320, 489});
    Node* block = addCell({160, 300}, kBlock);
    Node* ball = addBall({160, 100}, {0, 1500});
    Node* other = addBall({100, 100}, {0, 0});
    const size_t bodies = world()->getBodyCount();
    // Only the tree owns the nodes now: removing one from it is its last reference.
    eng::ReleasePool::instance().drain();

    bool removed = false;
    onBegin = [&](PhysicsContact& contact) {
        if (!involves(contact, block))
            return true;
        block->removeFromParent();
        ball->removeFromParent();
        removed = true;
        // Both stay readable until the handlers have returned.
        EXPECT_EQ(block->getPositionY(), 300.f);
        EXPECT_EQ(contact.getShapeA()->getBody()->getNode()->getScene(), nullptr);
        EXPECT_EQ(contact.getShapeB()->getBody()->getNode()->getScene(), nullptr);
        return true;
    };
    step(60);

    ASSERT_TRUE(removed);
    EXPECT_EQ(world()->getBodyCount(), bodies - 2);
    EXPECT_EQ(begins_.size(), 1u);
    // The world keeps working for what is left.
    bodyOf(other)->setVelocity({0, -500});
    step(60);
    EXPECT_EQ(begins_.size(), 2u);
    EXPECT_GT(bodyOf(other)->getVelocity().y, 0.f);
}

TEST_F(PhysicsFixture, HandlerChangesVelocityMasksAndAddsABody) {
    addWalls({0, 40, 320, 489});
    Node* block = addCell({160, 300}, kBlock);
    Node* ball = addBall({160, 100}, {0, 1500});
    Node* added = nullptr;
    onBegin = [&](PhysicsContact& contact) {
        if (!involves(contact, block) || added)
            return true;
        bodyOf(ball)->setVelocity({0, 600});
        applyMasks(bodyOf(ball), kRecallBall);
        added = addCell({60, 300}, kBlock);
        return true;
    };
    const size_t bodies = world()->getBodyCount();
    step(60);

    ASSERT_NE(added, nullptr);
    EXPECT_EQ(world()->getBodyCount(), bodies + 1);
    EXPECT_EQ(bodyOf(added)->getPosition(), Vec2(60, 300));
    // The new velocity replaced the bounce and the new masks let the ball through the block.
    EXPECT_NEAR(bodyOf(ball)->getVelocity().y, 600.f, 0.01f);
    EXPECT_GT(ball->getPositionY(), 300.f + 20.5f);
}

// A listener tied to a node hears only its own scene's world; a fixed-priority one hears all.
TEST_F(PhysicsFixture, ContactsReachListenersOfTheirOwnSceneOrOfNoScene) {
    eng::RefPtr<eng::PhysicsScene> other(eng::PhysicsScene::create());
    other->onEnter();  // running beside the Director's scene, stepped by hand
    Node* ball = Node::create();
    ball->setPosition(160, 100);
    PhysicsBody* body = PhysicsBody::createCircle(8, {0, 1, 0});
    applyMasks(body, kBall);
    ball->setPhysicsBody(body);
    other->addChild(ball);
    body->setVelocity({0, 1000});
    Node* block = Node::create();
    block->setPosition(160, 200);
    PhysicsBody* blockBody = PhysicsBody::createBox({41, 41}, {0, 1, 0});
    blockBody->setDynamic(false);
    applyMasks(blockBody, kBlock);
    block->setPhysicsBody(blockBody);
    other->addChild(block);

    int heardByAll = 0;
    auto* any = eng::EventListenerPhysicsContact::create();
    any->onContactBegin = [&](PhysicsContact& contact) {
        EXPECT_EQ(contact.getWorld(), other->getPhysicsWorld());
        ++heardByAll;
        return true;
    };
    director_.getEventDispatcher()->addEventListenerWithFixedPriority(any, 1);

    for (int i = 0; i < 60; ++i) other->getPhysicsWorld()->step(kStep);
    EXPECT_EQ(heardByAll, 1);
    EXPECT_TRUE(begins_.empty()) << "the layer's listener belongs to another scene";
    other->onExit();
}

}  // namespace
}  // namespace physics_test
