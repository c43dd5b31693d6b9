// A picture drawn tinted, faded or stretched the same way frame after frame is drawn from a
// baked copy after a few frames. Every frame must show what a device seeing the picture for the
// first time shows (byte for byte when only stretched), also right after the colour, opacity or
// size changes, after the texture gets new pixels, and when the letterbox cuts the picture.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/HeadlessDevice.h"
#include "tests/engine/device/BareSoftwareCanvas.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

constexpr int kCanvasW = 64;
constexpr int kCanvasH = 48;
constexpr int kTexW = 16;
constexpr int kTexH = 8;
constexpr int kSpriteIndices[6] = {0, 1, 2, 0, 2, 3};

// Translucent texels that tell where they are, and a second picture to refill with.
Image codedImage(int salt) {
    Image img = solidImage(kTexW, kTexH, {});
    for (int y = 0; y < kTexH; ++y) {
        for (int x = 0; x < kTexW; ++x) {
            setPixel(img, x, y,
                     {static_cast<uint8_t>(x * 16 + salt), static_cast<uint8_t>(y * 30 + 10),
                      static_cast<uint8_t>(200 - salt), static_cast<uint8_t>(60 + x * 12)});
        }
    }
    return img;
}

// How the picture is drawn in one frame: where (pixels from the top-left) and in what colour.
struct Look {
    float left, top, right, bottom;
    Color4B color;
};

// The corners bottom-left, bottom-right, top-right, top-left (as sprites give them) of `l`
// turned by `degrees` about its centre: in design points, or in the canvas's pixels.
std::array<Vertex, 4> corners(const Look& l, float degrees, bool design) {
    const float cx = (l.left + l.right) / 2, cy = (l.top + l.bottom) / 2;
    const float c = std::cos(degrees * 3.14159265f / 180),
                s = std::sin(degrees * 3.14159265f / 180);
    auto at = [&](float x, float y) {
        const float tx = cx + (x - cx) * c - (y - cy) * s, ty = cy + (x - cx) * s + (y - cy) * c;
        return design ? Vec2{tx - 4, kCanvasH - ty} : Vec2{tx, ty};
    };
    return {Vertex{at(l.left, l.bottom), l.color, 0, 1},
            Vertex{at(l.right, l.bottom), l.color, 1, 1}, Vertex{at(l.right, l.top), l.color, 1, 0},
            Vertex{at(l.left, l.top), l.color, 0, 0}};
}

// A device with the coded texture, drawing on a letterboxed canvas (one design point per pixel,
// the design area 4 pixels in from the left).
struct Scene {
    Scene() : device(HeadlessDevice::create(kCanvasW, kCanvasH)) {
        device->setViewport({{kCanvasW - 4, kCanvasH}, 1, {4, 0}});
        texture = RefPtr<DeviceTexture>(device->createTexture(codedImage(0)));
        texture->release();
    }

    Image draw(const Look& l, float degrees = 0.f, BlendMode blend = BlendMode::Alpha) {
        const std::array<Vertex, 4> quad = corners(l, degrees, true);
        device->beginFrame({20, 40, 60, 255});
        device->drawTriangles(texture.get(), quad.data(), 4, kSpriteIndices, 6, blend);
        device->endFrame();
        return device->readPixels();
    }

    std::unique_ptr<HeadlessDevice> device;
    RefPtr<DeviceTexture> texture;
};

// What SDL's software renderer draws for the sprite's two triangles on its own, on the same
// letterboxed canvas.
Image sdlSight(const Look& look, float degrees, BlendMode blend) {
    BareSoftwareCanvas bare(kCanvasW, kCanvasH, {20, 40, 60, 255}, {4, 0, kCanvasW - 4, kCanvasH},
                            codedImage(0),
                            blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    if (!bare.renderer())
        return {};
    SDL_Vertex v[4];
    const std::array<Vertex, 4> quad = corners(look, degrees, false);
    for (int i = 0; i < 4; ++i) {
        v[i].position = {quad[i].pos.x, quad[i].pos.y};
        v[i].color = {quad[i].color.r, quad[i].color.g, quad[i].color.b, quad[i].color.a};
        v[i].tex_coord = {quad[i].u, quad[i].v};
    }
    SDL_RenderGeometry(bare.renderer(), bare.texture(), v, 4, kSpriteIndices, 6);
    return bare.read();
}

// What a device that has never drawn the picture shows for `look` with texture pixels `salt`.
Image firstSight(const Look& look, int salt) {
    Scene fresh;
    if (salt != 0)
        fresh.device->fillTexture(*fresh.texture, codedImage(salt));
    return fresh.draw(look);
}

int largestDifference(const Image& a, const Image& b) {
    if (a.rgba.size() != b.rgba.size())
        return 256;
    int most = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        most = std::max(most, std::abs(a.rgba[i] - b.rgba[i]));
    return most;
}

// A stretch is baked exactly. A tint or fade baked first and blended after rounds twice where
// SDL's modulating blitter rounds once: a level or two apart, never more.
int tolerance(const Look& look) {
    return look.color == Color4B{255, 255, 255, 255} ? 0 : 2;
}

struct ChangeCase {
    std::string name;
    Look before, after;
    bool refill;  // new pixels in the texture at the change
};

std::ostream& operator<<(std::ostream& out, const ChangeCase& c) {
    return out << c.name;
}

constexpr Color4B kTint{200, 120, 255, 255};
constexpr Look kStretched{10, 5, 42, 21, {255, 255, 255, 255}};
constexpr Look kTinted{10, 5, 26, 13, kTint};

const ChangeCase kChanges[] = {
    {"stretched, then tinted", kStretched, {10, 5, 42, 21, kTint}, false},
    {"tinted, then faded", kTinted, {10, 5, 26, 13, {200, 120, 255, 90}}, false},
    {"stretched, then larger", kStretched, {10, 5, 50, 29, {255, 255, 255, 255}}, false},
    {"stretched and faded, then plain",
     {8, 4, 40, 36, {255, 255, 255, 128}},
     {8, 4, 24, 12, {255, 255, 255, 255}},
     false},
    {"stretched, then refilled", kStretched, kStretched, true},
    {"tinted, then refilled", kTinted, kTinted, true},
    {"stretched across the letterbox, then tinted",
     {0, 5, 32, 21, {255, 255, 255, 255}},
     {0, 5, 32, 21, kTint},
     false},
    {"tinted across the letterbox", {-4, 5, 12, 13, kTint}, {-4, 5, 12, 13, kTint}, false},
};

class BakedCopies : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(BakedCopies, ShowWhatAFirstSightShowsBeforeAndAfterAChange) {
    const ChangeCase& c = GetParam();
    RenderEnv env;
    const Image before = firstSight(c.before, 0);
    const Image after = firstSight(c.after, c.refill ? 7 : 0);
    ASSERT_FALSE(before.rgba.empty());
    Scene scene;
    // Long enough for the copy to be baked and used.
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame) + " before the change");
        EXPECT_LE(largestDifference(scene.draw(c.before), before), tolerance(c.before));
    }
    if (c.refill) {
        ASSERT_TRUE(scene.device->fillTexture(*scene.texture, codedImage(7)));
    }
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame) + " after the change");
        EXPECT_LE(largestDifference(scene.draw(c.after), after), tolerance(c.after));
    }
    if (!c.refill && !(c.before.color == c.after.color && c.before.right == c.after.right)) {
        EXPECT_NE(before.rgba, after.rgba);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BakedCopies, ::testing::ValuesIn(kChanges), [](const auto& info) {
    std::string name;
    for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// A baked copy outlives a pause in its drawing, but not new pixels in its texture, whether they
// come while it is shown or while it is not.
TEST(BakedCopyKept, ShowsNewPixelsAfterAPause) {
    RenderEnv env;
    Scene scene;
    const Look elsewhere{30, 20, 46, 28, {255, 255, 255, 255}};
    struct Step {
        Look look;
        bool refill;  // the texture gets new pixels first
    };
    // Both baked, shown again after a pause, then refilled while neither is shown.
    const Step steps[] = {{kTinted, false},  {kStretched, false}, {kTinted, false},
                          {elsewhere, true}, {kTinted, false},    {kStretched, false}};
    int salt = 0;
    for (const Step& step : steps) {
        if (step.refill) {
            salt = 7;
            ASSERT_TRUE(scene.device->fillTexture(*scene.texture, codedImage(salt)));
        }
        const Image expected = firstSight(step.look, salt);
        for (int frame = 0; frame < 5; ++frame) {
            SCOPED_TRACE("salt " + std::to_string(salt) + " frame " + std::to_string(frame));
            EXPECT_LE(largestDifference(scene.draw(step.look), expected), tolerance(step.look));
        }
    }
}

// A particle's colour and opacity change every frame while its size on screen stays: the stretch
// alone is baked and tinted as it is drawn, which must show exactly what stretching and tinting
// at once shows.
TEST(BakedStretch, TintedAnewEveryFrameShowsWhatAFirstSightShows) {
    RenderEnv env;
    Scene scene;
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Look look{10,
                        5,
                        42,
                        21,
                        {255, static_cast<uint8_t>(250 - frame * 20), 200,
                         static_cast<uint8_t>(240 - frame * 15)}};
        EXPECT_EQ(largestDifference(scene.draw(look), firstSight(look, 0)), 0);
    }
}

// Triangles SDL's software renderer rasterises one by one (a picture stretched over the canvas's
// edge, a turned one) are drawn from a bake of the pair after a few frames, and rasterised apart
// before (or when their shape changes every frame). Every frame must show byte for byte what
// SDL's rasteriser draws for the two triangles itself, also while the pair moves by whole pixels
// or less, and when its colour or opacity changes every frame.
// (Every case stays over an edge or turned: an upright rectangle inside the canvas is drawn as a
// copy on whole pixels instead, which RectangleDrawingTest covers.)
struct PairCase {
    std::string name;
    Look look;
    float degrees;
    float stepX, stepY;  // how far it moves each frame, in pixels
    BlendMode blend;
    bool recolour;  // a new colour and opacity every frame
};

std::ostream& operator<<(std::ostream& out, const PairCase& c) {
    return out << c.name;
}

constexpr Color4B kFaded{255, 255, 255, 90};

const PairCase kPairs[] = {
    {"faded, stretched past the left edge",
     {-7, 5, 25, 21, kFaded},
     0,
     0,
     0,
     BlendMode::Alpha,
     false},
    {"tinted, stretched past the bottom, moving by fractions",
     {20, 30, 52, 55, kTint},
     0,
     0.37f,
     0.21f,
     BlendMode::Alpha,
     false},
    {"stretched past the top, moving by whole pixels",
     {20, -6, 60, 14, kFaded},
     0,
     -1,
     0,
     BlendMode::Alpha,
     false},
    {"turned and tinted, moving by fractions",
     {14, 10, 38, 24, kTint},
     30,
     0.3f,
     0.45f,
     BlendMode::Alpha,
     false},
    {"turned, additive and faded", {14, 10, 38, 24, kFaded}, -20, 1, 0, BlendMode::Additive, false},
    {"turned over the edge, a new colour every frame",
     {-6, 20, 18, 40, kTint},
     45,
     0,
     0,
     BlendMode::Alpha,
     true},
    {"turned, off the canvas", {-40, 5, -12, 21, kTint}, 30, 0.5f, 0, BlendMode::Alpha, false},
    {"white, stretched past the edge",
     {-7, 5, 25, 21, {255, 255, 255, 255}},
     0,
     0.5f,
     0,
     BlendMode::Alpha,
     false},
};

class BakedPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(BakedPairs, ShowWhatSdlDrawsEveryFrame) {
    const PairCase& c = GetParam();
    RenderEnv env;
    Scene scene;
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        Look look = c.look;
        look.left += c.stepX * frame;
        look.right += c.stepX * frame;
        look.top += c.stepY * frame;
        look.bottom += c.stepY * frame;
        if (c.recolour)
            look.color = {static_cast<uint8_t>(250 - frame * 20), 200,
                          static_cast<uint8_t>(40 + frame * 25),
                          static_cast<uint8_t>(240 - frame * 15)};
        const Image expected = sdlSight(look, c.degrees, c.blend);
        ASSERT_FALSE(expected.rgba.empty());
        EXPECT_EQ(largestDifference(scene.draw(look, c.degrees, c.blend), expected), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BakedPairs, ::testing::ValuesIn(kPairs), [](const auto& info) {
    std::string name;
    for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

}  // namespace
}  // namespace eng::test
