#pragma once
// The first interactive screen: title picture, pulsing play button, sound and shop buttons, and
// translucent blocks drifting down behind them, batch after batch.

#include <vector>

#include "engine/core/Scene.h"

namespace eng {
class Ref;
class Sprite;
}  // namespace eng

class MainMenu : public eng::Scene {
  public:
    /// An autoreleased, initialised menu with no blocks yet launched, or null.
    static MainMenu* createScene();

    MainMenu() = default;
    ~MainMenu() override;

    /// Starts the music when sound is on (after the fade in, and whenever the shop is popped).
    void onEnterTransitionFinished() override;
    /// Builds the menu and launches the first batch of blocks; false only when the base scene
    /// cannot be initialised.
    bool init() override;

    /// Play button: clicks when sound is on and fades to a new play scene; ignored while the
    /// menu is not on top of the stack (a second tap in the same frame).
    void startCallBack(eng::Ref* sender);
    /// Shop button: clicks and pushes the shop; ignored while the menu is not on top.
    void shopCallBack();
    /// Sound button: switches sound off or on.
    void audionCallBack();
    /// Appends a new batch of 2 to 4 block sprites (not yet on screen) to `blocks`.
    void generateBlock();
    /// Once a second (dt ignored): removes blocks that have left the screen and, when none is
    /// left, launches a new batch.
    void scrollLand(float dt);

  private:
    // Puts every block of `blocks` above the top edge and sets it drifting down.
    void launchBlocks();

    eng::Sprite* soundNormal = nullptr;
    eng::Sprite* soundSelected = nullptr;
    // The current batch in creation order; children of this scene once launched.
    std::vector<eng::Sprite*> blocks;
};
