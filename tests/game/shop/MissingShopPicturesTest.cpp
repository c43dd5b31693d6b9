// Without the sprite sheets every frame the shop names is missing: the shop must still come up,
// run, credit a reward and close instead of crashing.

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/services/Macros.h"
#include "game/services/RewardResult.h"
#include "game/services/SavedKeys.h"
#include "game/shop/ItemLayer.h"
#include "game/shop/ShopMain.h"
#include "tests/harness/GameHarness.h"

namespace {

TEST(MissingShopPictures, ShopStillBuildsRunsAndCloses) {
    Macros::getInstance()->reset();
    GameHarness game;
    game.show(eng::Scene::create());
    eng::Scene* below = game.runningScene();
    eng::Scene* scene = ShopMain::createScene();
    ASSERT_NE(scene, nullptr);
    game.director().pushScene(scene);
    game.step();
    ASSERT_EQ(game.runningScene(), scene);
    ShopMain* shop = game.all<ShopMain>().front();

    shop->menuCallback(shop->coinTabButton);
    shop->menuCallback(shop->itemTabButton);
    game.all<ItemLayer>().front()->menuCallBack(game.all<ItemLayer>().front()->cards[0]);
    jniRewardResult(4, 1);
    game.stepSeconds(4.0f);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 5);

    shop->backCallBack();
    game.step();
    EXPECT_EQ(game.runningScene(), below);
    Macros::getInstance()->reset();
}

}  // namespace
