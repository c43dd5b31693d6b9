/*
 * Runs the app from its launch through the loading screen to the menu and checks what gets loaded,
 * in which order and at which scheduler update. The tests launch the app on a harness and step it
 * frame by frame, looking at the running scene, the frame and texture caches and the recorded
 * audio calls. Macros is one object shared by the whole process, so it is reset around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/headless/RecordingAudioBackend.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/AssetSource.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/screens/GameLoading.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "tests/harness/GameHarness.h"

namespace {

class GameLoadingTest : public ::testing::Test {
  protected:
    void SetUp() override { Macros::getInstance()->reset(); }
    void TearDown() override { Macros::getInstance()->reset(); }
    bool sheetLoaded(const char* plist) {
        return eng::services().frames->isSpriteFramesWithFileLoaded(plist);
    }
    // The cast fails for the fade as well as for the menu, so this turns false when the fade takes
    // over, not when it ends.
    bool loadingRuns() { return dynamic_cast<GameLoading*>(game.runningScene()) != nullptr; }
    // The play screen's lattice, a picture file of its own, registered as a frame.
    bool latticeRegistered() {
        eng::SpriteFrame* frame = eng::services().frames->findSpriteFrame("bg_image.png");
        // The frame is null until it is registered, so it is checked first. Its texture must then
        // be the very one cached under the file's key: a frame of the same name from another
        // picture does not count.
        return frame != nullptr &&
               frame->getTexture() ==
                   eng::services().textures->getTextureForKey("bg_image.pvr.ccz");
    }

    GameHarness game;
};

TEST_F(GameLoadingTest, MenuComesOnlyAfterItsSheetTheLatticeAndSoundOnButBeforeTheShopSheet) {
    ASSERT_TRUE(game.launchApp());
    ASSERT_TRUE(loadingRuns());
    bool menuShown = false;
    // At most 600 frames, ten seconds at 60 a second. The checks inside run again in each frame
    // after the loading screen has gone.
    for (int frame = 0; frame < 10 * 60 && !menuShown; ++frame) {
        if (!loadingRuns()) {
            // Whatever replaced the loading screen (the fade, then the menu) came after them.
            EXPECT_TRUE(sheetLoaded("home_page.plist"));
            EXPECT_TRUE(latticeRegistered());
            EXPECT_TRUE(Macros::getInstance()->soundOn);
        }
        menuShown = dynamic_cast<MainMenu*>(game.runningScene()) != nullptr;
        game.step();
    }
    // A loading screen that never ended would skip the checks in the loop, so reaching the menu is
    // asserted on its own.
    ASSERT_TRUE(menuShown);
    // The menu's pictures come from its sheet; the shop's sheet is not even decoding yet.
    EXPECT_NE(eng::services().frames->findSpriteFrame("home_image.png"), nullptr);
    EXPECT_FALSE(sheetLoaded("shop_image.plist"));
    EXPECT_EQ(eng::services().textures->getTextureForKey("shop_image.pvr.ccz"), nullptr);
    // Two more seconds on the menu rule out a load that was merely queued when the menu appeared.
    game.step(2 * 60);
    EXPECT_EQ(eng::services().textures->getTextureForKey("shop_image.pvr.ccz"), nullptr);
}

TEST_F(GameLoadingTest, TheLoadingPicturesLeaveTheCacheWithTheirScreen) {
    ASSERT_TRUE(game.launchApp());
    eng::TextureCache& textures = *eng::services().textures;
    // Shows that the picture was cached under this key to begin with; otherwise the null further
    // down would prove nothing.
    ASSERT_NE(textures.getTextureForKey("loading_1.png"), nullptr);
    ASSERT_TRUE(game.stepUntil([&] { return dynamic_cast<MainMenu*>(game.runningScene()); }, 600));
    EXPECT_EQ(textures.getTextureForKey("loading_1.png"), nullptr);
    EXPECT_EQ(textures.getTextureForKey("loading_2.png"), nullptr);
    // What the menu and the games draw stays.
    EXPECT_NE(textures.getTextureForKey("home_page.pvr.ccz"), nullptr);
    EXPECT_NE(textures.getTextureForKey("bg_image.pvr.ccz"), nullptr);
}

TEST_F(GameLoadingTest, TheMenuSheetAndTheLatticeArriveAtTheSameUpdatesHoweverSlowTheDecoding) {
    // The menu sheet is taken when due, the lattice (decoded alongside) at the next update,
    // and the fade starts then: on every machine, so recordings replay frame for frame.
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow decoding" : "plain decoding");
        // The updates below are counted from the launch, so each pass needs a harness of its own.
        GameHarness run;
        Macros::getInstance()->reset();
        if (slow) {
            // The decoder captures this shared pointer by value, which keeps the asset source
            // alive for as long as the decoder itself.
            std::shared_ptr<const eng::AssetSource> assets = eng::services().assets->share();
            eng::services().textures->setDecoder(
                [assets](const std::string& name, std::string* error,
                         const eng::ImageDecoder::SizeKnown& sized) {
                    // A real delay for each picture, about six frames long at 60 a second. The
                    // update numbers expected below are the same with and without it.
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    return eng::ImageDecoder::decodeFile(*assets, name, error, sized);
                });
        }
        ASSERT_TRUE(run.launchApp());
        const eng::Scheduler& clock = *eng::Director::getInstance()->getScheduler();
        // 0 means not seen yet. Each count is taken once, in the first frame that shows the
        // change, and before that frame's step.
        uint64_t menuSheetAt = 0, latticeAt = 0, loadingLeftAt = 0;
        for (int frame = 0; frame < 60 && loadingLeftAt == 0; ++frame) {
            if (menuSheetAt == 0 && sheetLoaded("home_page.plist"))
                menuSheetAt = clock.getUpdateCount();
            if (latticeAt == 0 && latticeRegistered())
                latticeAt = clock.getUpdateCount();
            if (dynamic_cast<GameLoading*>(run.runningScene()) == nullptr)
                loadingLeftAt = clock.getUpdateCount();
            run.step();
        }
        const uint64_t due = eng::TextureCache::kDeliveryUpdates;
        EXPECT_EQ(menuSheetAt, due);
        EXPECT_EQ(latticeAt, due + 1);
        // The fade asked for then takes over as the next update begins.
        EXPECT_EQ(loadingLeftAt, due + 2);
    }
}

TEST_F(GameLoadingTest, PreloadsTheMusicAndTheSevenEffectsInOrderWithoutPlayingThem) {
    ASSERT_TRUE(game.launchApp());
    // By the time soundOn is set, all the preloads must have been recorded.
    ASSERT_TRUE(game.stepUntil([&] { return Macros::getInstance()->soundOn; }, 600));

    std::vector<std::string> music;
    std::vector<std::string> effects;
    // The calls are kept in the order they were made, so each list keeps its own order, but
    // nothing is checked about music against effects.
    for (const eng::AudioCall& call : game.engine().recordedAudio()->calls()) {
        if (call.op == eng::AudioOp::LoadMusic)
            music.push_back(call.name);
        if (call.op == eng::AudioOp::LoadEffect)
            effects.push_back(call.name);
    }
    EXPECT_EQ(music, std::vector<std::string>{"audio/game_bgm.mp3"});
    EXPECT_EQ(effects,
              (std::vector<std::string>{"audio/click3.mp3", "audio/coin.mp3", "audio/block.mp3",
                                        "audio/game_over.mp3", "audio/all_clear.mp3",
                                        "audio/three_clear.mp3", "audio/select.mp3"}));
    EXPECT_TRUE(game.musicPlayed().empty());
    EXPECT_TRUE(game.soundsPlayed().empty());
}

TEST_F(GameLoadingTest, SpinnerTurnsOnceASecond) {
    ASSERT_TRUE(game.launchApp());
    auto* loading = dynamic_cast<GameLoading*>(game.runningScene());
    ASSERT_NE(loading, nullptr);
    ASSERT_EQ(loading->getChildrenCount(), 2u);
    // The spinner is found only by its place as the last of two children, which is why the count
    // is asserted first.
    eng::Node* spinner = loading->getChildren().back();
    const float before = spinner->getRotation();
    // One frame turns the spinner by 360 / 60 = 6 degrees, so the tolerance of 1 degree below
    // notices a single frame too many or too few.
    game.step(15);
    // A quarter of a second: a quarter turn, clockwise.
    EXPECT_NEAR(spinner->getRotation() - before, 90.f, 1.f);
}

}  // namespace
