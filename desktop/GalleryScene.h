#pragma once
// A testbed of the engine's pieces drawn with the game's own art: a sprite from each sheet, a
// batch of every block tier, labels in both fonts, a particle effect, a menu, a button and dots.
// `tessavil --gallery` shows it; its nodes carry names so tests can find them.

#include "engine/core/Scene.h"

class GalleryScene : public eng::Scene {
  public:
    /// An autoreleased gallery; the sprite sheets are loaded on the way.
    static GalleryScene* create();
    bool init() override;

  private:
    void addSheetSprites();
    void addLabels();
    void addWidgets();
    void addEffects();
};
