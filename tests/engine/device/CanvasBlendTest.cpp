// Pictures blended straight onto a headless canvas must come out byte for byte as SDL's own
// blitter makes them: every way SDL modulates (colour, opacity, both), alpha blending and
// adding, plain pictures blended by their alpha alone, rows of every length around the four
// pixels done at once, rows read from a wider picture, and clipping.

#include "engine/device/CanvasBlend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace eng::test {
namespace {

struct Surfaces {
    Surfaces(int w, int h)
        : canvas(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          expected(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {}
    ~Surfaces() {
        SDL_FreeSurface(canvas);
        SDL_FreeSurface(expected);
    }
    Surfaces(const Surfaces&) = delete;
    Surfaces& operator=(const Surfaces&) = delete;
    SDL_Surface* canvas;
    SDL_Surface* expected;
};

uint32_t* pixels(SDL_Surface* s) {
    return static_cast<uint32_t*>(s->pixels);
}

struct BlendCase {
    std::string name;
    SDL_Color color;
    bool additive;
};

std::ostream& operator<<(std::ostream& out, const BlendCase& c) {
    return out << c.name;
}

const BlendCase kBlends[] = {
    {"tinted", {200, 120, 255, 255}, false},
    {"faded", {255, 255, 255, 90}, false},
    {"tinted and faded", {82, 146, 252, 37}, false},
    {"barely there", {255, 255, 255, 1}, false},
    {"one channel dimmed", {255, 254, 255, 255}, false},
    {"added, tinted and faded", {46, 169, 255, 68}, true},
    {"added, faded", {255, 255, 255, 21}, true},
};

class CanvasBlendMatchesSdl : public ::testing::TestWithParam<BlendCase> {};

TEST_P(CanvasBlendMatchesSdl, ByteForByte) {
    const BlendCase& c = GetParam();
    ASSERT_TRUE(CanvasBlend::modulates(c.color));
    std::mt19937 random(7);
    constexpr int kCanvasW = 24, kCanvasH = 12;
    // Widths around the four pixels blended at once; transparent, opaque and in-between
    // texels (a whole row transparent) and canvas pixels, the canvas's own alpha included.
    for (int width = 1; width <= 11; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        const int height = 5;
        std::vector<uint32_t> source(static_cast<size_t>(width * height));
        for (size_t i = 0; i < source.size(); ++i) {
            const uint32_t any = static_cast<uint32_t>(random());
            uint32_t alpha = std::array<uint32_t, 4>{0, 255, any & 0xff, 1}[any >> 30];
            // The second row wholly transparent (with colour in it), as a soft picture's edge.
            if (i / static_cast<size_t>(width) == 1)
                alpha = 0;
            source[i] = alpha << 24 | (static_cast<uint32_t>(random()) & 0xffffff);
        }
        Surfaces s(kCanvasW, kCanvasH);
        for (int i = 0; i < kCanvasW * kCanvasH; ++i)
            pixels(s.canvas)[i] = pixels(s.expected)[i] = static_cast<uint32_t>(random());

        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
            source.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(picture, nullptr);
        SDL_SetSurfaceBlendMode(picture, c.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(picture, c.color.r, c.color.g, c.color.b);
        SDL_SetSurfaceAlphaMod(picture, c.color.a);
        // Partly outside the clip on the left and at the bottom.
        const SDL_Rect clip{3, 0, kCanvasW - 3, 10};
        SDL_SetClipRect(s.expected, &clip);
        for (const SDL_Point at : {SDL_Point{5, 2}, SDL_Point{1, 7}}) {
            SDL_Rect to{at.x, at.y, width, height};
            ASSERT_EQ(SDL_BlitSurface(picture, nullptr, s.expected, &to), 0);
            CanvasBlend::blend(s.canvas, clip, source.data(), width, height, at.x, at.y, c.color,
                               c.additive);
        }
        SDL_FreeSurface(picture);
        for (int i = 0; i < kCanvasW * kCanvasH; ++i) {
            ASSERT_EQ(pixels(s.canvas)[i], pixels(s.expected)[i])
                << "pixel " << i % kCanvasW << "," << i / kCanvasW;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasBlendMatchesSdl, ::testing::ValuesIn(kBlends),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// A texel of each alpha that takes its own path (none, full) and some between, over canvas
// pixels of any alpha; rows of every length around the four done at once, read from inside a
// wider picture, placed partly outside the clip.
TEST(CanvasBlendOver, MatchesSdlsPlainBlitByteForByte) {
#if !(defined(__x86_64__) || defined(__i386__))
    if (!CanvasBlend::overMatchesSdl())
        GTEST_SKIP() << "this SDL's plain blitter rounds otherwise; the device leaves it to SDL";
#endif
    EXPECT_TRUE(CanvasBlend::overMatchesSdl());
    std::mt19937 random(11);
    constexpr int kCanvasW = 24, kCanvasH = 12, kSheetW = 16, kSheetH = 7;
    std::vector<uint32_t> sheet(static_cast<size_t>(kSheetW * kSheetH));
    for (uint32_t& texel : sheet) {
        const uint32_t any = static_cast<uint32_t>(random());
        const uint32_t alpha = std::array<uint32_t, 4>{0, 255, any & 0xff, 128}[any >> 30];
        texel = alpha << 24 | (static_cast<uint32_t>(random()) & 0xffffff);
    }
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        sheet.data(), kSheetW, kSheetH, 32, kSheetW * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(picture, nullptr);
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    const SDL_Rect clip{3, 0, kCanvasW - 3, 10};
    for (int width = 1; width <= 11; ++width) {
        SCOPED_TRACE("width " + std::to_string(width));
        Surfaces s(kCanvasW, kCanvasH);
        for (int i = 0; i < kCanvasW * kCanvasH; ++i)
            pixels(s.canvas)[i] = pixels(s.expected)[i] = static_cast<uint32_t>(random());
        SDL_SetClipRect(s.expected, &clip);
        const SDL_Rect region{2, 1, width, 5};
        for (const SDL_Point at : {SDL_Point{5, 2}, SDL_Point{1, 7}, SDL_Point{20, -2}}) {
            SDL_Rect from = region, to{at.x, at.y, width, region.h};
            ASSERT_EQ(SDL_BlitSurface(picture, &from, s.expected, &to), 0);
            CanvasBlend::over(s.canvas, clip, sheet.data() + region.y * kSheetW + region.x, kSheetW,
                              width, region.h, at.x, at.y);
        }
        for (int i = 0; i < kCanvasW * kCanvasH; ++i) {
            ASSERT_EQ(pixels(s.canvas)[i], pixels(s.expected)[i])
                << "pixel " << i % kCanvasW << "," << i / kCanvasW;
        }
    }
    SDL_FreeSurface(picture);
}

TEST(CanvasBlend, LeavesOpaqueWhiteToSdl) {
    EXPECT_FALSE(CanvasBlend::modulates({255, 255, 255, 255}));
    EXPECT_TRUE(CanvasBlend::modulates({255, 255, 255, 254}));
}

TEST(CanvasBlend, ChangesNothingOutsideTheCanvasOrClip) {
    Surfaces s(8, 8);
    for (int i = 0; i < 64; ++i) pixels(s.canvas)[i] = 0x80402010u;
    const std::vector<uint32_t> source(16, 0xffffffffu);
    const SDL_Rect clip{0, 0, 8, 8};
    CanvasBlend::blend(s.canvas, clip, source.data(), 4, 4, -4, 2, {10, 10, 10, 200}, false);
    CanvasBlend::blend(s.canvas, clip, source.data(), 4, 4, 8, 8, {10, 10, 10, 200}, false);
    CanvasBlend::blend(s.canvas, {0, 0, 0, 0}, source.data(), 4, 4, 2, 2, {10, 10, 10, 200}, false);
    CanvasBlend::over(s.canvas, clip, source.data(), 4, 4, 4, 6, -4);
    CanvasBlend::over(s.canvas, {2, 2, 0, 3}, source.data(), 4, 4, 4, 2, 2);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(pixels(s.canvas)[i], 0x80402010u) << i;
}

}  // namespace
}  // namespace eng::test
