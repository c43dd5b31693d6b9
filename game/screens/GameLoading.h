#pragma once
// The first scene: a spinner while the menu's sprite sheet and the play screen's lattice decode
// side by side in the background and are taken one after the other, the sounds preloaded
// between them; then sound goes on and it fades to the main menu. The shop's sheet is left to
// the shop.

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

    /// Builds the pictures and starts loading the menu sheet and decoding the lattice; false
    /// only when the base scene cannot be initialised.
    bool init() override;

    /// Registers `texture` (the lattice's file; null is skipped) as the sprite frame of its
    /// name, which the play, pause and game-over screens ask for.
    static void registerPlayBackground(eng::Texture2D* texture);

    /// Menu sheet loaded (main thread): registers its frames, preloads the sounds and starts
    /// loading the lattice.
    void loadingCallBack(eng::Texture2D* texture);
    /// Lattice loaded (main thread): registers it, lets the cache forget this screen's
    /// pictures, switches sound on and fades to the main menu.
    void loadingAfter(eng::Texture2D* texture);
};
