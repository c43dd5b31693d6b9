// Screen-sized pictures from a large sheet, checked pixel by pixel across the whole quad.
// SDL's software renderer works out texels in 32-bit products of the texel position and the
// triangle's area, so a big triangle deep in a big texture shows other parts of the sheet (or
// reads outside it) unless the device cuts it up first. Every texel of the sheet encodes its
// own position, so a wrong texel anywhere says where it came from.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/device/SdlWindowDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrame.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

constexpr int kSheetSide = 2048;
// The game's canvas: 320 x 569 points at 2 pixels per point; sheets hold 2 pixels per point too,
// so at scale 1 one texel covers one pixel.
constexpr Size kDesign{320, 569};
constexpr int kCanvasW = 640;
constexpr int kCanvasH = 1138;

Color4B codeOf(int x, int y) {
    return {static_cast<uint8_t>(x & 255), static_cast<uint8_t>(y & 255),
            static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4)), 255};
}

const Image& codedSheet() {
    static const Image sheet = [] {
        Image img = solidImage(kSheetSide, kSheetSide, {});
        for (int y = 0; y < kSheetSide; ++y)
            for (int x = 0; x < kSheetSide; ++x) setPixel(img, x, y, codeOf(x, y));
        return img;
    }();
    return sheet;
}

struct BigCase {
    const char* name;
    Rect frame;          // in the sheet, pixels, unrotated size
    bool storedTurned;   // the frame's rotated flag
    float quarterTurns;  // sprite rotation, in quarter turns clockwise (0 or 1)
    float scale;
    Color3B tint;
    uint8_t opacity;
    bool batched;
};

constexpr Color3B kNoTint{255, 255, 255};
constexpr Color3B kGrey{128, 128, 128};

const BigCase kCases[] = {
    {"upright deep in the sheet", {646, 2, 640, 1138}, false, 0, 1, kNoTint, 255, false},
    {"stored turned in the sheet", {900, 1300, 640, 1138}, true, 0, 1, kNoTint, 255, false},
    {"turned a quarter on screen", {1000, 1400, 1000, 600}, false, 1, 1, kNoTint, 255, false},
    // How the game draws its backdrop.
    {"grey and faint in a batch", {646, 2, 640, 1138}, false, 0, 1, kGrey, 70, true},
    {"magnified far past the screen", {1900, 1900, 64, 64}, false, 0, 40, kNoTint, 255, false},
};

void PrintTo(const BigCase& c, std::ostream* os) {
    *os << c.name;
}

// A sprite of the case's frame, centred on the canvas, inside a batch when the case asks.
RefPtr<Node> sceneFor(const BigCase& c, Texture2D* sheet) {
    RefPtr<Node> root = c.batched ? RefPtr<Node>(SpriteBatchNode::createWithTexture(sheet, 1))
                                  : RefPtr<Node>(Node::create());
    Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, c.frame, c.storedTurned));
    s->setPosition(kDesign.width / 2, kDesign.height / 2);
    s->setRotation(90 * c.quarterTurns);
    s->setScale(c.scale);
    s->setColor(c.tint);
    s->setOpacity(c.opacity);
    root->addChild(s);
    return root;
}

// The texel the pixel whose top-left corner is (sx, sy) should show, found by undoing the
// sprite's placement (picture coordinates run right and down from its top-left corner).
void expectedTexel(const BigCase& c, int sx, int sy, int& tx, int& ty) {
    const float wp = c.frame.size.width, hp = c.frame.size.height;
    const bool turned = c.quarterTurns != 0;
    const float left = kCanvasW / 2.f - (turned ? hp : wp) * c.scale / 2;
    const float top = kCanvasH / 2.f - (turned ? wp : hp) * c.scale / 2;
    const float ax = (sx + 0.5f - left) / c.scale, ay = (sy + 0.5f - top) / c.scale;
    // Turning clockwise takes the picture's left edge to the top and its top edge to the right.
    const int px = static_cast<int>(std::floor(turned ? ay : ax));
    const int py = static_cast<int>(std::floor(turned ? hp - ax : ay));
    // A frame stored turned clockwise keeps the picture's top-left corner at its top-right.
    tx = static_cast<int>(c.frame.origin.x) + (c.storedTurned ? static_cast<int>(hp) - 1 - py : px);
    ty = static_cast<int>(c.frame.origin.y) + (c.storedTurned ? px : py);
}

// What the texel looks like tinted and faded over the black canvas.
Color4B shown(const BigCase& c, Color4B texel) {
    auto channel = [&](uint8_t v, uint8_t tint) {
        return static_cast<uint8_t>(v * tint / 255 * c.opacity / 255);
    };
    return {channel(texel.r, c.tint.r), channel(texel.g, c.tint.g), channel(texel.b, c.tint.b),
            255};
}

// Probes a grid over the visible part of the picture. The software renderer rounds corners
// and texels to whole pixels, so a turned picture may sample up to two texels off, and fading
// rounds each channel: a pixel passes when a texel that close matches. A wrong part of the
// sheet is hundreds of texels away.
void expectShowsItsFrame(const BigCase& c, const Image& frame) {
    ASSERT_EQ(frame.width, kCanvasW);
    ASSERT_EQ(frame.height, kCanvasH);
    const bool turned = c.quarterTurns != 0;
    const float w = (turned ? c.frame.size.height : c.frame.size.width) * c.scale;
    const float h = (turned ? c.frame.size.width : c.frame.size.height) * c.scale;
    const int x0 = std::max(0, static_cast<int>(kCanvasW / 2.f - w / 2)) + 3;
    const int x1 = std::min(kCanvasW, static_cast<int>(kCanvasW / 2.f + w / 2)) - 4;
    const int y0 = std::max(0, static_cast<int>(kCanvasH / 2.f - h / 2)) + 3;
    const int y1 = std::min(kCanvasH, static_cast<int>(kCanvasH / 2.f + h / 2)) - 4;
    const int tolerance = c.opacity == 255 && c.tint == kNoTint ? 0 : 2;
    int wrong = 0;
    constexpr int kSteps = 24;
    constexpr int kSlack = 2;
    for (int j = 0; j <= kSteps; ++j) {
        for (int i = 0; i <= kSteps; ++i) {
            const int sx = x0 + (x1 - x0) * i / kSteps;
            const int sy = y0 + (y1 - y0) * j / kSteps;
            int tx = 0, ty = 0;
            expectedTexel(c, sx, sy, tx, ty);
            const Color4B got = pixelAt(frame, sx, sy);
            bool match = false;
            for (int dy = -kSlack; dy <= kSlack && !match; ++dy) {
                for (int dx = -kSlack; dx <= kSlack && !match; ++dx) {
                    const Color4B want = shown(c, codeOf(tx + dx, ty + dy));
                    match = std::abs(got.r - want.r) <= tolerance &&
                            std::abs(got.g - want.g) <= tolerance &&
                            std::abs(got.b - want.b) <= tolerance;
                }
            }
            if (!match && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << sx << ", " << sy << ") should show texel (" << tx
                              << ", " << ty << "); it shows (" << (got.r | (got.b & 15) << 8)
                              << ", " << (got.g | (got.b >> 4) << 8) << ") if untinted";
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels showing the wrong part of the sheet";
}

class LargePicture : public ::testing::TestWithParam<BigCase> {
  protected:
    RenderEnv env{kDesign, 2.f};
};

TEST_P(LargePicture, EveryPartOfTheQuadShowsItsOwnFrameInOneDrawCall) {
    const BigCase& c = GetParam();
    Texture2D* sheet = env.textures().addImage(codedSheet(), "big_sheet.pvr.ccz");
    ASSERT_NE(sheet, nullptr);
    RefPtr<Node> scene = sceneFor(c, sheet);
    const Image frame = env.render(*scene);
    EXPECT_EQ(env.device().drawCallsThisFrame(), 1);
    expectShowsItsFrame(c, frame);
    EXPECT_EQ(env.linesWith("device"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LargePicture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BigCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(LargePictureBeyondReason, IsLeftOutWithOneLineAndTheRestStillDraws) {
    RenderEnv env{kDesign, 2.f};
    Texture2D* sheet = env.textures().addImage(codedSheet(), "big_sheet.pvr.ccz");
    ASSERT_NE(sheet, nullptr);
    BigCase sane = kCases[0];
    RefPtr<Node> root = sceneFor(sane, sheet);
    // Billions of pixels across: no amount of cutting makes that safe for the renderer.
    Sprite* absurd =
        Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, {1900, 1900, 64, 64}));
    absurd->setPosition(kDesign.width / 2, kDesign.height / 2);
    absurd->setScale(1e7f);
    root->addChild(absurd, -1);
    for (int frame = 0; frame < 2; ++frame) expectShowsItsFrame(sane, env.render(*root));
    EXPECT_EQ(env.linesWith("too large to draw"), 1);
}

// The window device draws through the same renderer code; when it falls back to SDL's
// software renderer (as it does under the dummy video driver) the same cutting must happen.
TEST(LargePictureInAWindow, ShowsTheWholeFrameLikeTheHeadlessDevice) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        RenderEnv env{kDesign, 2.f};
        std::unique_ptr<SdlWindowDevice> window =
            SdlWindowDevice::create("large picture", kCanvasW, kCanvasH);
        ASSERT_TRUE(window);
        ASSERT_EQ(window->outputPixels(), (Size{kCanvasW, kCanvasH}));
        window->setViewport({kDesign, 2, {}});
        TextureCache windowTextures(*window, env.assets(), 2.f);
        Texture2D* sheet = windowTextures.addImage(codedSheet(), "big_sheet.pvr.ccz");
        ASSERT_NE(sheet, nullptr);
        const BigCase& c = kCases[0];
        RefPtr<Node> scene = sceneFor(c, sheet);
        window->beginFrame(kBlack);
        scene->visit(*window, Affine::identity(), 255);
        window->endFrame();
        expectShowsItsFrame(c, window->readPixels());
        scene = nullptr;
        ReleasePool::instance().drain();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace eng::test
