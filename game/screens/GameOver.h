#pragma once
// The screen pushed over the frozen play scene when a block reaches the bottom: the score, the
// best score, a continue offer open for ten seconds (paid for by a rewarded ad) and a replay.

#include <cstdint>

#include "engine/core/Layer.h"

namespace eng {
class Label;
class Menu;
class MenuItemSprite;
class Ref;
class Scene;
}  // namespace eng

class GameOver : public eng::Layer {
  public:
    /// A plain scene with the dimmed background and this layer; the caller pushes it over the
    /// play scene. Null only when the engine cannot build the layer.
    static eng::Scene* createScene();
    /// An autoreleased, initialised layer, or null.
    static GameOver* create();

    GameOver() = default;
    ~GameOver() override;

    /// Stops the music, starts the one-second countdown and asks for an interstitial ad.
    void onEnterTransitionFinished() override;
    /// Nothing to do when the screen starts to leave.
    void onExitTransitionStarted() override;
    /// Saves the best score and builds the panel, labels and buttons; false only when the base
    /// layer cannot be initialised.
    bool init() override;

    /// The once-a-second countdown tick (dt ignored); closes the offer after the 11th tick.
    void disableContinuButton(float dt);
    /// Continue button: asks for a rewarded ad of the continue kind, or shows "AD is not ready";
    /// ignored while the screen is not on top.
    void continueCallback(eng::Ref* sender);
    /// Replay button: clicks and starts a new game; ignored once this screen is off the top.
    void restartCallBack(eng::Ref* sender);
    /// Stops the music, pops this screen and replaces the old play scene with a new one, in the
    /// same frame; does nothing once this screen is no longer on top of the stack.
    void replaceCurrent();

  private:
    eng::Menu* menu = nullptr;
    eng::MenuItemSprite* continueButton = nullptr;
    eng::Label* continueLabel = nullptr;
    // Seconds left on the continue offer; goes on below 0 once the offer has closed.
    int32_t countdown = 10;
};
