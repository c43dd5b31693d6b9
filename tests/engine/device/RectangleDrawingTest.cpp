// Upright one-colour rectangles are copied by SDL's rectangle blitters rather than drawn as two
// triangles. These checks draw straight on a headless device whose design points are pixels
// (y up) and compare whole rows against what the rectangle should show.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/HeadlessDevice.h"
#include "engine/device/SdlWindowDevice.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

constexpr int kCanvasW = 48;
constexpr int kCanvasH = 24;
constexpr int kTexW = 16;
constexpr int kTexH = 4;

// Every texel tells where it is: red counts columns, green rows.
Color4B texelCode(int x, int y) {
    return {static_cast<uint8_t>(x * 16 + 8), static_cast<uint8_t>(y * 60 + 20), 200, 255};
}

Image codedImage() {
    Image img = solidImage(kTexW, kTexH, {});
    for (int y = 0; y < kTexH; ++y)
        for (int x = 0; x < kTexW; ++x) setPixel(img, x, y, texelCode(x, y));
    return img;
}

std::string str(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

bool near(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A canvas of kCanvasW x kCanvasH pixels, one design point per pixel.
struct Canvas {
    Canvas() : device(HeadlessDevice::create(kCanvasW, kCanvasH)) {
        device->setViewport({{kCanvasW, kCanvasH}, 1, {}});
    }

    // The design point of pixel position (x, y) counted from the top-left.
    static Vec2 at(float x, float y) { return {x, kCanvasH - y}; }

    // A quad from pixel (left, top) to (right, bottom) in the order sprites use (bottom-left,
    // bottom-right, top-right, top-left), showing the whole texture, mirrored on request.
    static std::vector<Vertex> quad(float left, float top, float right, float bottom, Color4B color,
                                    bool mirrorX = false, bool mirrorY = false) {
        const float u0 = mirrorX ? 1.f : 0.f, u1 = 1.f - u0;
        const float v0 = mirrorY ? 1.f : 0.f, v1 = 1.f - v0;
        return {{at(left, bottom), color, u0, v1},
                {at(right, bottom), color, u1, v1},
                {at(right, top), color, u1, v0},
                {at(left, top), color, u0, v0}};
    }

    Image draw(const std::function<void(RenderDevice&)>& paint, Color4B clear = kBlack) {
        device->beginFrame(clear);
        paint(*device);
        device->endFrame();
        return device->readPixels();
    }

    std::unique_ptr<HeadlessDevice> device;
};

constexpr int kSpriteIndices[6] = {0, 1, 2, 0, 2, 3};

struct PlacedCase {
    const char* name;
    float left;  // pixels; the picture is kTexW * scale wide and kTexH * scale high
    float scale;
    bool mirrorX, mirrorY;
};

const PlacedCase kPlaced[] = {
    {"on whole pixels", 5, 1, false, false},
    {"a quarter pixel right", 5.25f, 1, false, false},
    {"three quarters right", 5.75f, 1, false, false},
    {"mirrored across", 5, 1, true, false},
    {"mirrored upside down", 5, 1, false, true},
    {"turned half way by mirroring both", 5, 1, true, true},
    {"stretched twice", 4, 2, false, false},
    {"stretched and mirrored", 4, 2, true, false},
};

void PrintTo(const PlacedCase& c, std::ostream* os) {
    *os << c.name;
}

class PlacedPicture : public ::testing::TestWithParam<PlacedCase> {};

// Each pixel whose centre lies inside the quad shows the texel under that centre and nothing
// else does: no texel is lost or shown twice, however the picture sits or is mirrored.
TEST_P(PlacedPicture, ShowsEachTexelUnderItsPixelCentres) {
    const PlacedCase& c = GetParam();
    RenderEnv env;  // caches and log for the device's messages
    Canvas canvas;
    RefPtr<DeviceTexture> texture(canvas.device->createTexture(codedImage()));
    ASSERT_TRUE(texture);
    texture->release();  // the RefPtr holds it now
    const float top = 3, right = c.left + kTexW * c.scale, bottom = top + kTexH * c.scale;
    const std::vector<Vertex> quad =
        Canvas::quad(c.left, top, right, bottom, kWhite, c.mirrorX, c.mirrorY);
    const Image frame = canvas.draw([&](RenderDevice& d) {
        d.drawTriangles(texture.get(), quad.data(), 4, kSpriteIndices, 6, BlendMode::Alpha);
    });
    EXPECT_EQ(canvas.device->drawCallsThisFrame(), 1);

    // Stretched pictures may blend neighbouring texels; at one texel per pixel they are exact.
    const int tolerance = c.scale == 1 ? 0 : 16 + 1;
    int wrong = 0;
    for (int y = 0; y < kCanvasH; ++y) {
        for (int x = 0; x < kCanvasW; ++x) {
            const float cx = x + 0.5f, cy = y + 0.5f;
            Color4B want = kBlack;
            if (cx >= c.left && cx < right && cy >= top && cy < bottom) {
                int tx = static_cast<int>(std::floor((cx - c.left) / c.scale));
                int ty = static_cast<int>(std::floor((cy - top) / c.scale));
                if (c.mirrorX)
                    tx = kTexW - 1 - tx;
                if (c.mirrorY)
                    ty = kTexH - 1 - ty;
                want = texelCode(tx, ty);
            }
            const Color4B got = pixelAt(frame, x, y);
            if (!near(got, want, tolerance) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << str(got) << ", want "
                              << str(want);
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacedPicture, ::testing::ValuesIn(kPlaced),
                         [](const ::testing::TestParamInfo<PlacedCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Four corners of one rectangle (pixels 8..40 across, 4..20 down), bottom-left,
// bottom-right, top-right, top-left, untextured.
std::vector<Vertex> flatCorners(Color4B bl, Color4B br, Color4B tr, Color4B tl) {
    return {{Canvas::at(8, 20), bl},
            {Canvas::at(40, 20), br},
            {Canvas::at(40, 4), tr},
            {Canvas::at(8, 4), tl}};
}

// Draws `corners` as the triangles `indices`; empty indices send the six corners unindexed.
Image drawPair(Canvas& canvas, const std::vector<Vertex>& corners,
               const std::vector<int>& indices) {
    return canvas.draw(
        [&](RenderDevice& d) {
            if (indices.empty()) {
                std::vector<Vertex> six;
                for (int k : kSpriteIndices) six.push_back(corners[static_cast<size_t>(k)]);
                d.drawTriangles(nullptr, six.data(), 6, nullptr, 0, BlendMode::Alpha);
            } else {
                d.drawTriangles(nullptr, corners.data(), static_cast<int>(corners.size()),
                                indices.data(), static_cast<int>(indices.size()), BlendMode::Alpha);
            }
        },
        kRed);
}

// The two triangles of a pair only make a rectangle when they meet along a diagonal; any other
// pair keeps the shape its triangles give. A half-transparent colour shows both coverage and
// blending; every way of cutting the rectangle gives the same pixels.
TEST(TrianglePairs, OnlyPairsCoveringARectangleOnceFillIt) {
    struct PairCase {
        const char* name;
        std::vector<int> indices;  // into the corners and a second copy of them (4..7)
        bool fills;
        int coatsAtBottomRight;  // how often the corner there is covered
    };
    const PairCase cases[] = {
        {"sprite order", {0, 1, 2, 0, 2, 3}, true, 1},
        {"halves swapped", {0, 2, 3, 0, 1, 2}, true, 1},
        {"other diagonal", {0, 1, 3, 1, 2, 3}, true, 1},
        {"corners not shared", {0, 1, 2, 4, 6, 7}, true, 1},
        {"unindexed", {}, true, 1},
        {"the same half twice", {0, 1, 2, 4, 5, 6}, false, 2},
        {"halves overlapping", {0, 1, 2, 5, 6, 7}, false, 2},
    };
    RenderEnv env;
    Canvas canvas;
    const Color4B half{0, 0, 255, 128};
    const Color4B blended{127, 0, 128, 255};
    const Color4B twice{63, 0, 191, 255};
    std::vector<Vertex> corners = flatCorners(half, half, half, half);
    corners.insert(corners.end(), corners.begin(), corners.end());
    Image first;
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Image frame = drawPair(canvas, corners, c.indices);
        // Inside near the left edge's middle, which neither overlapping pair reaches.
        const Color4B inside = pixelAt(frame, 9, 12);
        EXPECT_TRUE(near(inside, c.fills ? blended : kRed, 2)) << str(inside);
        // Near the bottom-right corner, which every pair here covers.
        const Color4B corner = pixelAt(frame, 38, 18);
        EXPECT_TRUE(near(corner, c.coatsAtBottomRight == 1 ? blended : twice, 2)) << str(corner);
        EXPECT_TRUE(near(pixelAt(frame, 7, 12), kRed, 0));
        EXPECT_TRUE(near(pixelAt(frame, 40, 12), kRed, 0));
        EXPECT_TRUE(near(pixelAt(frame, 24, 3), kRed, 0));
        EXPECT_TRUE(near(pixelAt(frame, 24, 20), kRed, 0));
        if (!c.fills)
            continue;
        if (first.empty())
            first = frame;
        else
            EXPECT_EQ(frame.rgba, first.rgba);
    }
}

TEST(TrianglePairs, CornersOfDifferentColoursKeepTheirBlend) {
    RenderEnv env;
    Canvas canvas;
    const Image frame =
        drawPair(canvas, flatCorners(kGreen, kBlue, kBlue, kGreen), {0, 1, 2, 0, 2, 3});
    const Color4B leftEnd = pixelAt(frame, 8, 12), middle = pixelAt(frame, 24, 12),
                  rightEnd = pixelAt(frame, 39, 12);
    EXPECT_GT(leftEnd.g, 230) << str(leftEnd);
    EXPECT_GT(rightEnd.b, 230) << str(rightEnd);
    EXPECT_TRUE(near(middle, {0, 128, 128, 255}, 12)) << str(middle);
}

// Rectangles and other triangles in one call are drawn in their order, and a tint given to
// one rectangle stays with it: the turned square after the red one is still white.
TEST(TrianglePairs, RectanglesAndOtherTrianglesKeepTheirOrderAndColours) {
    RenderEnv env;
    Canvas canvas;
    RefPtr<DeviceTexture> white(canvas.device->createTexture(solidImage(4, 4, kWhite)));
    ASSERT_TRUE(white);
    white->release();
    std::vector<Vertex> v = Canvas::quad(2, 2, 22, 22, kRed);
    // A square turned on its corner around pixel (22, 12), 8 pixels from centre to corner.
    for (const Vertex& corner : std::vector<Vertex>{{Canvas::at(22, 4), kWhite, 0.5f, 0.f},
                                                    {Canvas::at(30, 12), kWhite, 1.f, 0.5f},
                                                    {Canvas::at(22, 20), kWhite, 0.5f, 1.f},
                                                    {Canvas::at(14, 12), kWhite, 0.f, 0.5f}})
        v.push_back(corner);
    for (const Vertex& corner : Canvas::quad(18, 6, 40, 21, {0, 0, 255, 128})) v.push_back(corner);
    std::vector<int> indices;
    for (int base : {0, 4, 8})
        for (int k : kSpriteIndices) indices.push_back(base + k);

    const Image frame = canvas.draw([&](RenderDevice& d) {
        d.drawTriangles(white.get(), v.data(), static_cast<int>(v.size()), indices.data(),
                        static_cast<int>(indices.size()), BlendMode::Alpha);
    });
    EXPECT_EQ(canvas.device->drawCallsThisFrame(), 1);
    struct Probe {
        int x, y;
        Color4B want;
        const char* what;
    };
    const Probe probes[] = {
        {5, 12, kRed, "the red square alone"},
        {22, 5, kWhite, "the turned square alone"},
        {16, 12, kWhite, "the turned square over the red one"},
        {24, 12, {127, 127, 255, 255}, "half blue over the turned square"},
        {19, 20, {127, 0, 128, 255}, "half blue over the red square"},
        {35, 12, {0, 0, 128, 255}, "half blue over the canvas"},
    };
    for (const Probe& p : probes) {
        const Color4B got = pixelAt(frame, p.x, p.y);
        EXPECT_TRUE(near(got, p.want, 2)) << p.what << ": " << str(got) << ", want " << str(p.want);
    }
}

// A large picture faded the same way frame after frame is drawn from a copy with the fade
// applied: it must look as it did in the first frame, follow a change of fade, and leave the
// letterbox's clipping in place for whatever is drawn after it.
constexpr int kLetterboxedW = 700, kLetterboxedH = 1200;

void expectTintedFramesAlike(RenderDevice* device) {
    ASSERT_TRUE(device);
    device->setViewport({{320, 569}, 2, {30, 31}});
    Image picture = solidImage(640, 1138, {});
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            setPixel(picture, x, y,
                     {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y),
                      static_cast<uint8_t>(x + 2 * y)});
        }
    }
    RefPtr<DeviceTexture> texture(device->createTexture(picture));
    ASSERT_TRUE(texture);
    texture->release();

    auto frameWith = [&](Color4B tint) {
        // The picture pokes 5 points out of the design area on the left; a flat square after
        // it reaches 10 points out.
        const Vertex big[4] = {{{-5, 0}, tint, 0, 1},
                               {{315, 0}, tint, 1, 1},
                               {{315, 569}, tint, 1, 0},
                               {{-5, 569}, tint, 0, 0}};
        const Vertex flat[4] = {
            {{-10, 100}, kRed}, {{20, 100}, kRed}, {{20, 130}, kRed}, {{-10, 130}, kRed}};
        device->beginFrame(kGreen);
        device->drawTriangles(texture.get(), big, 4, kSpriteIndices, 6, BlendMode::Alpha);
        device->drawTriangles(nullptr, flat, 4, kSpriteIndices, 6, BlendMode::Alpha);
        device->endFrame();
        return device->readPixels();
    };
    auto largestDifference = [](const Image& a, const Image& b) {
        int most = 0;
        for (size_t i = 0; i < a.rgba.size(); ++i)
            most = std::max(most, std::abs(a.rgba[i] - b.rgba[i]));
        return most;
    };

    const Color4B faded{200, 255, 128, 90};
    std::vector<Image> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(frameWith(faded));
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_LE(largestDifference(frames[0], frames[static_cast<size_t>(i)]), 2);
        // Left of the letterbox nothing is drawn; inside it the red square shows.
        EXPECT_EQ(pixelAt(frames[static_cast<size_t>(i)], 10, 940), kGreen);
        EXPECT_EQ(pixelAt(frames[static_cast<size_t>(i)], 20, 940), kGreen);
        EXPECT_EQ(pixelAt(frames[static_cast<size_t>(i)], 40, 940), kRed);
    }
    // Picture pixel (100, 200) lands on canvas pixel (100 + 30 - 10, 200 + 31).
    const Color4B shown = pixelAt(frames[2], 120, 231);
    const Color4B texel = pixelAt(picture, 100, 200);
    const int alpha = texel.a * faded.a / 255;
    EXPECT_NEAR(shown.r, texel.r * faded.r / 255 * alpha / 255, 2);
    EXPECT_NEAR(shown.g, (texel.g * alpha + 255 * (255 - alpha)) / 255, 2);

    const Color4B fainter{255, 255, 255, 40};
    const Image first = frameWith(fainter);
    const Image later = frameWith(fainter);
    EXPECT_LE(largestDifference(first, later), 2);
    EXPECT_GT(largestDifference(later, frames[2]), 20);
}

TEST(TintedPictures, LookTheSameInEveryFrameAndKeepTheLetterbox) {
    RenderEnv env;
    expectTintedFramesAlike(HeadlessDevice::create(kLetterboxedW, kLetterboxedH).get());
}

// The window device draws into a frame texture of its own, and switching targets loses the
// clipping there unless it is put back.
TEST(TintedPictures, InAWindowKeepTheLetterboxToo) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        RenderEnv env;
        expectTintedFramesAlike(
            SdlWindowDevice::create("tinted pictures", kLetterboxedW, kLetterboxedH).get());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace eng::test
