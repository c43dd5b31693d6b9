// The two devices behind the seam: the window device must show what the headless one shows,
// and both map design points into a letterboxed viewport.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/device/SdlWindowDevice.h"
#include "engine/render/DrawNode.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

// A small scene using every way of drawing: a turned sprite, an additive one, a tinted
// half-transparent one and dots.
RefPtr<Node> galleryOf(TextureCache& textures) {
    Texture2D* quad = textures.addImage(quadrantImage(16, 16, kRed, kGreen, kBlue, kWhite), "quad");
    Texture2D* red = textures.addImage(solidImage(16, 16, kRed), "red");
    RefPtr<Node> root = Node::create();
    Sprite* turned = Sprite::createWithTexture(quad);
    turned->setPosition(12, 20);
    turned->setRotation(30);
    root->addChild(turned);
    Sprite* added = Sprite::createWithTexture(red);
    added->setPosition(16, 18);
    added->setBlendFunc(BlendMode::Additive);
    root->addChild(added);
    Sprite* faint = Sprite::createWithTexture(quad);
    faint->setPosition(22, 8);
    faint->setOpacity(100);
    faint->setColor({255, 255, 0});
    root->addChild(faint);
    DrawNode* dots = DrawNode::create();
    for (int i = 0; i < 5; ++i) dots->drawDot({4.f + 5.f * i, 28}, 2, {1, 1, 1, 1});
    root->addChild(dots);
    return root;
}

Image draw(RenderDevice& device, Node& root) {
    device.beginFrame({10, 20, 30, 255});
    root.visit(device, Affine::identity(), 255);
    device.endFrame();
    return device.readPixels();
}

class WindowDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tests run with SDL's dummy video driver, which still makes windows.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(WindowDevice, ShowsAndSavesExactlyWhatTheHeadlessDeviceShows) {
    RenderEnv env;
    std::unique_ptr<SdlWindowDevice> window = SdlWindowDevice::create("render test", 64, 64);
    ASSERT_TRUE(window);
    ASSERT_EQ(window->outputPixels(), (Size{64, 64}));
    window->setViewport({{32, 32}, 2, {}});
    {
        TextureCache windowTextures(*window, env.assets());
        RefPtr<Node> inWindow = galleryOf(windowTextures);
        RefPtr<Node> headless = galleryOf(env.textures());

        const Image shown = draw(*window, *inWindow);
        const Image expected = draw(env.device(), *headless);
        // The scene did draw: the additive red lights up the spot under it.
        EXPECT_GE(env.at(expected, {16, 18}).r, 250);
        EXPECT_EQ(env.at(expected, {2, 2}), (Color4B{10, 20, 30, 255}));
        ASSERT_EQ(shown.width, expected.width);
        ASSERT_EQ(shown.height, expected.height);
        EXPECT_EQ(shown.rgba, expected.rgba);

        const std::string path = (env.root() / "window.png").string();
        ASSERT_TRUE(saveScreenshot(*window, path));
        std::optional<Image> saved = ImageDecoder::decodePng(readFile(path), "window.png");
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->rgba, shown.rgba);
        inWindow = nullptr;
        ReleasePool::instance().drain();
    }
}

// Drawn straight onto the window, a frame is gone once SDL has swapped buffers: such a window
// keeps only the frames asked for, and says so rather than hand back whatever the swap left.
TEST_F(WindowDevice, NotKeepingFramesKeepsOnlyTheOneAskedForAndRefusesToReadTheOthers) {
    RenderEnv env;
    std::unique_ptr<SdlWindowDevice> window =
        SdlWindowDevice::create("render test", 64, 64, false, {}, false);
    ASSERT_TRUE(window);
    window->setViewport({{32, 32}, 2, {}});
    {
        TextureCache windowTextures(*window, env.assets());
        RefPtr<Node> inWindow = galleryOf(windowTextures);
        RefPtr<Node> headless = galleryOf(env.textures());
        const Image expected = draw(env.device(), *headless);

        EXPECT_TRUE(draw(*window, *inWindow).empty());
        EXPECT_FALSE(window->keepsLastFrame());
        EXPECT_EQ(env.linesWith("drawn straight onto the window"), 1);

        // Asked for after straight frames, the kept one is this frame, whole.
        window->keepNextFrame();
        const Image kept = draw(*window, *inWindow);
        EXPECT_TRUE(window->keepsLastFrame());
        ASSERT_EQ(kept.width, expected.width);
        EXPECT_EQ(kept.rgba, expected.rgba);
        // Reading it again, before any other frame, still finds it.
        EXPECT_EQ(window->readPixels().rgba, expected.rgba);

        // Only that one: the next goes straight again.
        EXPECT_TRUE(draw(*window, *inWindow).empty());
        EXPECT_FALSE(window->keepsLastFrame());
        EXPECT_EQ(env.linesWith("drawn straight onto the window"), 1)
            << "one line, not one a frame";
        inWindow = nullptr;
        ReleasePool::instance().drain();
    }
}

TEST(Letterbox, DesignAreaIsScaledOffsetAndClipped) {
    RenderEnv env;  // textures come from its 64 x 64 canvas device
    // A wider canvas of its own: 80 x 64 pixels, the 32 x 32 point design area 8 pixels in.
    std::unique_ptr<HeadlessDevice> wide = HeadlessDevice::create(80, 64);
    ASSERT_TRUE(wide);
    TextureCache textures(*wide, env.assets());
    Texture2D* red = textures.addImage(solidImage(16, 16, kRed), "red");
    RefPtr<Sprite> big = Sprite::createWithTexture(red);
    big->setScale(10);  // far larger than the design area
    big->setPosition(16, 16);
    wide->setViewport({{32, 32}, 2, {8, 0}});

    const Image frame = draw(*wide, *big);
    EXPECT_EQ(pixelAt(frame, 7, 30), (Color4B{10, 20, 30, 255})) << "left bar stays clear";
    EXPECT_EQ(pixelAt(frame, 72, 30), (Color4B{10, 20, 30, 255})) << "right bar stays clear";
    EXPECT_EQ(pixelAt(frame, 8, 30), kRed);
    EXPECT_EQ(pixelAt(frame, 71, 30), kRed);

    // Design point (1, 1) is 8 + 2 pixels in and 2 pixels above the bottom.
    RefPtr<DrawNode> dot = DrawNode::create();
    dot->drawDot({1, 1}, 0.75f, {0, 1, 0, 1});
    const Image dotFrame = draw(*wide, *dot);
    EXPECT_EQ(pixelAt(dotFrame, 10, 61), kGreen);
    EXPECT_EQ(pixelAt(dotFrame, 10, 58), (Color4B{10, 20, 30, 255}));
    big = nullptr;
    ReleasePool::instance().drain();
}

}  // namespace
}  // namespace eng::test
