#pragma once
// Shared by the play-scene tests: a headless game with the sprite sheets the loading screen
// would have registered, a helper that starts a new play scene the way the menu does, and
// points placed by aim angle.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameLoading.h"
#include "game/services/Macros.h"
#include "tests/harness/GameHarness.h"

namespace play_test {

class PlaySceneTest : public ::testing::Test {
  protected:
    void SetUp() override { Macros::getInstance()->reset(); }
    void TearDown() override { Macros::getInstance()->reset(); }

    /// Starts a new play scene (replacing any running one) and returns its layer.
    GamePlay* startGame() {
        // The view must exist before the scene is built: the layer lays out in the visible size.
        if (game.director().getOpenGLView() == nullptr)
            game.show(eng::Scene::create());
        eng::services().frames->addSpriteFramesWithFile("home_page.plist");
        eng::services().frames->addSpriteFramesWithFile("shop_image.plist");
        GameLoading::registerPlayBackground(eng::services().textures->addImage("bg_image.pvr.ccz"));
        game.show(GamePlay::createScene());
        return game.all<GamePlay>().front();
    }

    /// The point `distance` points from the layer's aim origin at `degrees` above the horizontal.
    static eng::Vec2 atAngle(const GamePlay* play, double degrees, double distance = 100) {
        const double radians = degrees * std::numbers::pi / 180.0;
        return {static_cast<float>(play->state().aimOrigin.x + distance * std::cos(radians)),
                static_cast<float>(play->state().aimOrigin.y + distance * std::sin(radians))};
    }

    GameHarness game;
};

}  // namespace play_test
