#pragma once
// The screen pushed over the frozen play scene by the pause button: continue the game or throw
// it away and play a new one.

#include "engine/core/Layer.h"

namespace eng {
class Menu;
class Ref;
class Scene;
}  // namespace eng

class GamePause : public eng::Layer {
  public:
    /// A plain scene with the dimmed background and this layer; the caller pushes it over the
    /// play scene. Null only when the engine cannot build the layer.
    static eng::Scene* createScene();
    /// An autoreleased, initialised layer, or null.
    static GamePause* create();

    GamePause() = default;
    ~GamePause() override;

    /// Nothing to do once shown.
    void onEnterTransitionFinished() override;
    /// Builds the panel, the two buttons and their labels; false only when the base layer
    /// cannot be initialised.
    bool init() override;

    /// Continue button: returns to the paused game.
    void resumeCallBack(eng::Ref* sender);
    /// Removes the buttons (so a second press cannot pop again), clicks and pops this screen;
    /// does nothing once this screen is no longer on top of the stack.
    void popCurrent();
    /// Replay button: clicks, pops this screen and replaces the paused game with a new one in
    /// the same frame; ignored once this screen is no longer on top of the stack.
    void restartCallBack(eng::Ref* sender);

  private:
    eng::Menu* menu = nullptr;
};
