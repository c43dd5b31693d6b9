// A plain picture (untinted, unfaded, 1:1, blended by alpha) on the headless canvas is blended
// from its texture's own pixels instead of by SDL. It must show, byte for byte and in every frame,
// what SDL's software renderer draws for the same copy: a whole texture or a region of a sheet,
// inside the letterbox, across its edge or past the canvas's, over a canvas that is itself
// translucent, after the texture gets new pixels and after the device lost its textures.

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/device/HeadlessDevice.h"
#include "tests/engine/device/BareSoftwareCanvas.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

constexpr int kCanvasW = 64;
constexpr int kCanvasH = 48;
constexpr int kTexW = 20;
constexpr int kTexH = 12;
constexpr int kInset = 4;  // the letterbox starts this many pixels from the canvas's left
constexpr Color4B kClear{20, 40, 60, 100};
constexpr int kSpriteIndices[6] = {0, 1, 2, 0, 2, 3};

// Texels of every alpha that takes its own way through a blend: none, full and between.
Image sheetImage(int salt) {
    Image img = solidImage(kTexW, kTexH, {});
    for (int y = 0; y < kTexH; ++y) {
        for (int x = 0; x < kTexW; ++x) {
            const int kind = (x + y + salt) % 4;
            const uint8_t alpha = kind == 0   ? 0
                                  : kind == 1 ? 255
                                              : static_cast<uint8_t>(x * 11 + y);
            setPixel(img, x, y,
                     {static_cast<uint8_t>(x * 12 + salt), static_cast<uint8_t>(y * 20 + 7),
                      static_cast<uint8_t>(250 - salt * 3), alpha});
        }
    }
    return img;
}

struct CopyCase {
    std::string name;
    SDL_Rect region;  // texels
    SDL_Point at;     // the top-left pixel on the canvas
};

std::ostream& operator<<(std::ostream& out, const CopyCase& c) {
    return out << c.name;
}

const CopyCase kCopies[] = {
    {"whole texture inside", {0, 0, kTexW, kTexH}, {10, 6}},
    {"region of a sheet", {3, 2, 7, 5}, {30, 20}},
    {"across the letterbox's edge", {0, 0, kTexW, kTexH}, {-6, 30}},
    {"past the canvas's corner", {2, 1, 15, 9}, {55, 42}},
    {"a single texel", {5, 5, 1, 1}, {12, 12}},
};

// The copy's quad, corners bottom-left, bottom-right, top-right, top-left, in design points
// (one a pixel, y up, the design area kInset pixels in).
std::array<Vertex, 4> quad(const CopyCase& c) {
    const float l = static_cast<float>(c.at.x - kInset), r = l + static_cast<float>(c.region.w);
    const float top = static_cast<float>(kCanvasH - c.at.y);
    const float bottom = top - static_cast<float>(c.region.h);
    const float u0 = static_cast<float>(c.region.x) / kTexW;
    const float u1 = static_cast<float>(c.region.x + c.region.w) / kTexW;
    const float v0 = static_cast<float>(c.region.y) / kTexH;
    const float v1 = static_cast<float>(c.region.y + c.region.h) / kTexH;
    return {Vertex{{l, bottom}, kWhite, u0, v1}, Vertex{{r, bottom}, kWhite, u1, v1},
            Vertex{{r, top}, kWhite, u1, v0}, Vertex{{l, top}, kWhite, u0, v0}};
}

// What SDL's software renderer draws for the copy itself (SDL_RenderCopy) on a canvas like the
// device's, clipped to the same letterbox.
Image sdlCopy(const CopyCase& c, int salt) {
    BareSoftwareCanvas bare(kCanvasW, kCanvasH, {kClear.r, kClear.g, kClear.b, kClear.a},
                            {kInset, 0, kCanvasW - kInset, kCanvasH}, sheetImage(salt),
                            SDL_BLENDMODE_BLEND);
    if (!bare.renderer())
        return {};
    const SDL_Rect to{c.at.x, c.at.y, c.region.w, c.region.h};
    SDL_RenderCopy(bare.renderer(), bare.texture(), &c.region, &to);
    return bare.read();
}

class PlainCopies : public ::testing::TestWithParam<CopyCase> {};

TEST_P(PlainCopies, ShowWhatSdlDrawsEveryFrame) {
    const CopyCase& c = GetParam();
    RenderEnv env;
    std::unique_ptr<HeadlessDevice> device = HeadlessDevice::create(kCanvasW, kCanvasH);
    device->setViewport({{kCanvasW - kInset, kCanvasH}, 1, {kInset, 0}});
    RefPtr<DeviceTexture> texture(device->createTexture(sheetImage(0)));
    texture->release();
    ASSERT_TRUE(texture);
    int salt = 0;
    texture->setSource([&salt](const DeviceTexture::Rows& rows) {
        const Image image = sheetImage(salt);
        return rows(image.width, image.height, 0, image.height, image.rgba.data());
    });
    const std::array<Vertex, 4> corners = quad(c);
    auto draw = [&] {
        device->beginFrame(kClear);
        device->drawTriangles(texture.get(), corners.data(), 4, kSpriteIndices, 6,
                              BlendMode::Alpha);
        device->endFrame();
        return device->readPixels();
    };
    struct Step {
        const char* what;
        std::function<void()> before;
        int salt;
    };
    const Step steps[] = {
        {"first frames", [] {}, 0},
        {"after new pixels",
         [&] {
             salt = 5;
             ASSERT_TRUE(device->fillTexture(*texture, sheetImage(salt)));
         },
         5},
        {"after a lost device", [&] { device->loseTextures(); }, 5},
    };
    for (const Step& step : steps) {
        step.before();
        const Image expected = sdlCopy(c, step.salt);
        ASSERT_FALSE(expected.rgba.empty());
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(std::string(step.what) + ", frame " + std::to_string(frame));
            ASSERT_EQ(draw().rgba, expected.rgba);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainCopies, ::testing::ValuesIn(kCopies), [](const auto& info) {
    std::string name;
    for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

}  // namespace
}  // namespace eng::test
