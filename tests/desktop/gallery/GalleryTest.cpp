// The gallery is the engine's testbed: it must show every kind of piece with the game's art.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop/GalleryScene.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystemQuad.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "game/app/AppEntry.h"
#include "tests/engine/platform/ScratchDir.h"
#include "tests/harness/GameHarness.h"

namespace {

struct Pixel {
    int r, g, b;
};

Pixel pixelAt(SDL_Surface* surface, int x, int y) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    Pixel out{p[0], p[1], p[2]};
    SDL_FreeSurface(rgba);
    return out;
}

class GalleryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The view comes first, as the program sets it up: the gallery lays out in its size.
        AppEntry::setUpView(harness.director());
        harness.show(GalleryScene::create());
        harness.step(60);
    }
    GameHarness harness;
};

TEST_F(GalleryTest, ShowsASpriteFromEverySheetAndEveryBlockTier) {
    EXPECT_EQ(harness.frameName("background"), "game_bg.png");
    EXPECT_EQ(harness.frameName("homeSheet"), "home_image.png");
    EXPECT_EQ(harness.frameName("shopSheet"), "card_3.png");
    auto* blocks = dynamic_cast<eng::SpriteBatchNode*>(harness.find("blocks"));
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->getChildrenCount(), 9u);
}

TEST_F(GalleryTest, ShowsLabelsInBothFontsAndALiveParticleEffect) {
    auto* bold = dynamic_cast<eng::Label*>(harness.find("boldLabel"));
    auto* regular = dynamic_cast<eng::Label*>(harness.find("regularLabel"));
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(bold->getFontFile(), "fonts/MontserratAlternates-Bold.ttf");
    EXPECT_EQ(regular->getFontFile(), "fonts/MontserratAlternates-Regular.ttf");
    // The long line wraps inside its 260-point width.
    EXPECT_GT(regular->getStringNumLines(), 1);
    auto* particles = dynamic_cast<eng::ParticleSystemQuad*>(harness.find("particles"));
    ASSERT_NE(particles, nullptr);
    EXPECT_GT(particles->getParticleCount(), 0);
}

TEST_F(GalleryTest, MenuItemActivatesOnlyWhenReleasedOnIt) {
    auto* hits = harness.find("menuHits");
    ASSERT_NE(hits, nullptr);
    const eng::Vec2 item(320.f / 2 - 80, 130);
    harness.tap(item);
    EXPECT_EQ(harness.labelText("menuHits"), "1");
    harness.touchDown(item);
    harness.touchUp({item.x, item.y + 90});
    harness.step();
    EXPECT_EQ(harness.labelText("menuHits"), "1");
}

TEST_F(GalleryTest, ScreenshotShowsTheArt) {
    const eng::testing::ScratchDir scratch;
    const std::string path = scratch / "gallery.png";
    ASSERT_TRUE(harness.screenshot(path));
    SDL_Surface* shot = IMG_Load(path.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 1138);
    // Most of the picture is covered by the background art, not the black clear colour.
    int dark = 0, samples = 0;
    for (int y = 5; y < shot->h; y += 37) {
        for (int x = 5; x < shot->w; x += 37) {
            const Pixel p = pixelAt(shot, x, y);
            if (p.r + p.g + p.b < 12)
                ++dark;
            ++samples;
        }
    }
    EXPECT_LT(dark, samples / 10);
    // The first block tier (light blue) sits at the left of the block row.
    auto* blocks = harness.find("blocks");
    ASSERT_NE(blocks, nullptr);
    const eng::Vec2 centre = blocks->getChildren().front()->getPosition();
    const int screenH = 569;
    const Pixel blue = pixelAt(shot, int(centre.x * 2), int((screenH - centre.y) * 2) + 20);
    EXPECT_GT(blue.b, blue.r);
    SDL_FreeSurface(shot);
}

}  // namespace
