#pragma once
// The root of a tree the Director runs; scenes are the unit of the scene stack. A new scene is
// as large as the visible area.

#include "engine/core/Node.h"

namespace eng {

class Scene : public Node {
  public:
    /// An autoreleased scene of the visible size.
    static Scene* create();
    bool init() override;
    /// Called by the Director once per frame, after the scheduler, while this scene runs;
    /// scenes with a physics world step it here. `dt` is in seconds of game time.
    virtual void stepPhysics(float dt);
    Scene() = default;
};

}  // namespace eng
