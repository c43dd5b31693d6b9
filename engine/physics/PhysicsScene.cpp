#include "engine/physics/PhysicsScene.h"

namespace eng {

PhysicsScene::PhysicsScene() : world_(std::make_unique<PhysicsWorld>(this)) {}

// The world goes first and lets go of the bodies, which the children release afterwards.
PhysicsScene::~PhysicsScene() = default;

PhysicsScene* PhysicsScene::create() {
    return createNode<PhysicsScene>();
}

void PhysicsScene::onEnter() {
    Scene::onEnter();
    world_->dropStrayBodies();
}

void PhysicsScene::stepPhysics(float dt) {
    if (world_->isAutoStep())
        world_->update(dt);
}

}  // namespace eng
