// Without the sprite sheets every frame the shop names is missing: the shop must still come up,
// run, credit a reward and close instead of crashing. Its own sheet, which it loads when it first
// opens, cannot be decoded here either.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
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
    eng::services().textures->setDecoder(
        [](const std::string& name, std::string* error, const eng::ImageDecoder::SizeKnown&) {
            *error = name + ": unreadable";
            return std::optional<eng::Image>{};
        });
    game.show(eng::Scene::create());
    eng::Scene* below = game.runningScene();
    eng::Scene* scene = ShopMain::createScene();
    ASSERT_NE(scene, nullptr);
    game.director().pushScene(scene);
    ASSERT_TRUE(game.stepUntil([&] { return !game.all<ShopMain>().empty(); },
                               eng::TextureCache::kDeliveryUpdates + 2));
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
