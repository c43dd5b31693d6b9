// The shop's sheet is not loaded with the menu: the first opening pushes the shop's backdrop at
// once and brings the shop in when the sheet arrives, a fixed number of updates later whatever
// the decoding takes, so that recordings replay frame for frame.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/AssetSource.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "game/shop/ShopMain.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"

namespace {

constexpr const char* kShopPlist = "shop_image.plist";
constexpr const char* kShopTexture = "shop_image.pvr.ccz";
constexpr uint64_t kDue = eng::TextureCache::kDeliveryUpdates;

// The game as loading leaves it, without the shop's sheet.
void toMenu(GameHarness& game) {
    ASSERT_TRUE(game.launchApp());
    ASSERT_TRUE(
        game.stepUntil([&] { return dynamic_cast<MainMenu*>(game.runningScene()); }, 10 * 60));
    ASSERT_FALSE(eng::services().frames->isSpriteFramesWithFileLoaded(kShopPlist));
}

// Every decode takes `ms` longer, as on a slow phone.
void slowDecoding(int ms) {
    std::shared_ptr<const eng::AssetSource> assets = eng::services().assets->share();
    eng::services().textures->setDecoder([assets, ms](const std::string& name, std::string* error,
                                                      const eng::ImageDecoder::SizeKnown& sized) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return eng::ImageDecoder::decodeFile(*assets, name, error, sized);
    });
}

void pressShop(GameHarness& game) {
    // The menu's items are play, sound and shop, in that order.
    screens_test::press(game, game.all<eng::MenuItemSprite>().at(2));
}

uint64_t updates() {
    return eng::Director::getInstance()->getScheduler()->getUpdateCount();
}

bool shopShown(const GameHarness& game) {
    return !game.all<ShopMain>().empty();
}

class ShopFirstOpening : public ::testing::Test {
  protected:
    void SetUp() override { Macros::getInstance()->reset(); }
    void TearDown() override { Macros::getInstance()->reset(); }
};

TEST_F(ShopFirstOpening, TheShopComesAFixedNumberOfUpdatesAfterThePressHoweverSlowTheDecoding) {
    for (const int delayMs : {0, 150}) {
        SCOPED_TRACE(delayMs);
        Macros::getInstance()->reset();
        GameHarness game;
        toMenu(game);
        if (delayMs > 0)
            slowDecoding(delayMs);
        eng::Scene* menu = game.runningScene();
        // The press's frame asks for the sheet; its due update is counted from there.
        const uint64_t beforePress = updates();
        pressShop(game);
        game.step();
        // The backdrop is over the menu at once, and takes the touches meanwhile.
        EXPECT_NE(game.runningScene(), menu);
        EXPECT_FALSE(shopShown(game));
        uint64_t shownAt = 0;
        for (int frame = 0; frame < 30 && shownAt == 0; ++frame) {
            if (shopShown(game))
                shownAt = updates();
            game.step();
        }
        // The sheet is handed over when due; the shop's layer comes in the next update.
        EXPECT_EQ(shownAt, beforePress + kDue + 1);
        EXPECT_TRUE(eng::services().frames->isSpriteFramesWithFileLoaded(kShopPlist));
        EXPECT_NE(eng::services().frames->findSpriteFrame("banenr_shop.png"), nullptr);
    }
}

TEST_F(ShopFirstOpening, LaterOpeningsShowTheShopAtOnce) {
    GameHarness game;
    toMenu(game);
    pressShop(game);
    ASSERT_TRUE(game.stepUntil([&] { return shopShown(game); }, 30));
    game.all<ShopMain>().front()->backCallBack();
    game.step();
    ASSERT_TRUE(dynamic_cast<MainMenu*>(game.runningScene()));
    pressShop(game);
    game.step();
    EXPECT_TRUE(shopShown(game));
}

TEST_F(ShopFirstOpening, ABackdropGoneBeforeTheSheetArrivesGetsNoShop) {
    GameHarness game;
    toMenu(game);
    eng::Scene* menu = game.runningScene();
    pressShop(game);
    game.step();
    eng::Scene* backdrop = game.runningScene();
    ASSERT_NE(backdrop, menu);
    game.director().popScene();
    game.step(kDue + 3);
    EXPECT_EQ(game.runningScene(), menu);
    EXPECT_FALSE(shopShown(game));
    // The sheet was decoded all the same: the next opening only waits an update for it.
    pressShop(game);
    ASSERT_TRUE(game.stepUntil([&] { return shopShown(game); }, 3));
    EXPECT_TRUE(eng::services().frames->isSpriteFramesWithFileLoaded(kShopPlist));
}

TEST_F(ShopFirstOpening, AGameEndedWhileTheSheetDecodesEndsCleanly) {
    GameHarness game;
    toMenu(game);
    slowDecoding(100);
    pressShop(game);
    game.step();
    // The harness goes with the decode and the shop's completion still pending.
    EXPECT_EQ(eng::services().textures->getTextureForKey(kShopTexture), nullptr);
}

}  // namespace
