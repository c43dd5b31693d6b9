#pragma once
// The first scene: a spinner while the two sprite sheets decode side by side in the background
// and are taken one after the other, the sounds preloaded between them; then sound goes on and
// it fades to the main menu.

#include "engine/core/Scene.h"

namespace eng {
class Texture2D;
}  // namespace eng

class GameLoading : public eng::Scene {
  public:
    /// An autoreleased, initialised loading scene, or null when the scene cannot be built.
    static GameLoading* createScene();

    GameLoading() = default;
    ~GameLoading() override;

    /// Builds the pictures and starts loading the first sheet and decoding the second; false
    /// only when the base scene cannot be initialised.
    bool init() override;

    /// First sheet loaded (main thread): registers its frames, preloads the sounds and starts
    /// loading the second sheet.
    void loadingCallBack(eng::Texture2D* texture);
    /// Second sheet loaded (main thread): registers its frames, switches sound on and fades to
    /// the main menu.
    void loadingAfter(eng::Texture2D* texture);
};
