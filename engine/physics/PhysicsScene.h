#pragma once
// A scene with a physics world. While the world's automatic stepping is on, the scene advances
// it by each frame's dt (after the scheduler has run); the game may instead switch it off and
// call PhysicsWorld::step itself.

#include <memory>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

class PhysicsScene : public Scene {
  public:
    /// An autoreleased scene with a world of zero gravity, auto step on.
    static PhysicsScene* create();
    PhysicsScene();
    ~PhysicsScene() override;

    /// The scene's world (owned by the scene).
    PhysicsWorld* getPhysicsWorld() const { return world_.get(); }

    /// Steps the world by `dt` seconds when its automatic stepping is on.
    void stepPhysics(float dt) override;
    /// Enters the scene, then lets go of bodies whose nodes left it while it was covered.
    void onEnter() override;

  private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace eng
