// A GL renderer's copies gathered into one command (CopyBatch) must draw exactly what SDL draws
// for the same copies one call at a time: mirrored ones, stretched ones, flat fills, copies
// reaching past the output or wholly outside it, and triangles between copies, overlapping so
// that the order shows. Under the virtual X display, with each of Mesa's GL renderers.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/device/CopyBatch.h"
#include "engine/device/RectangleCopy.h"

namespace eng {
namespace {

constexpr int kOutW = 48, kOutH = 40;
constexpr int kTexW = 16, kTexH = 8;

// What one draw call holds, in order: copies, or a triangle when `triangle` is set.
struct Piece {
    RectangleCopy copy;
    bool triangle = false;
};

RectangleCopy copyOf(SDL_Rect src, SDL_FRect dst, SDL_RendererFlip flip, SDL_Color color) {
    RectangleCopy c;
    c.src = src;
    c.dst = dst;
    c.flip = flip;
    c.color = color;
    return c;
}

const std::vector<Piece> kPieces = {
    {copyOf({0, 0, 16, 8}, {2, 3, 16, 8}, SDL_FLIP_NONE, {255, 255, 255, 255})},
    {copyOf({4, 2, 8, 4}, {10, 6, 24, 12}, SDL_FLIP_HORIZONTAL, {255, 128, 64, 200})},
    {copyOf({0, 0, 16, 8}, {20, 1, 16, 8}, SDL_FLIP_VERTICAL, {40, 255, 255, 160})},
    {{}, true},
    {copyOf({1, 1, 14, 6}, {6, 14, 14, 6},
            static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL),
            {255, 255, 255, 90})},
    {copyOf({0, 0, 16, 8}, {40, 30, 16, 16}, SDL_FLIP_NONE, {200, 200, 255, 255})},   // past it
    {copyOf({0, 0, 16, 8}, {60, 10, 16, 8}, SDL_FLIP_NONE, {255, 255, 255, 255})},    // outside
    {copyOf({0, 0, 16, 8}, {-30, -20, 16, 8}, SDL_FLIP_NONE, {255, 255, 255, 255})},  // outside
};

// A triangle across several copies, in output pixels and texture coordinates.
const SDL_Vertex kTriangle[3] = {
    {{4, 30}, {255, 0, 255, 180}, {0.1f, 0.9f}},
    {{30, 4}, {0, 255, 0, 180}, {0.9f, 0.2f}},
    {{40, 36}, {255, 255, 0, 180}, {0.5f, 0.5f}},
};

SDL_Texture* makePicture(SDL_Renderer* renderer) {
    std::vector<uint32_t> texels(kTexW * kTexH);
    for (int y = 0; y < kTexH; ++y)
        for (int x = 0; x < kTexW; ++x)
            texels[y * kTexW + x] = 0x80000000u * (x % 2) + 0x7f000000u + (uint32_t(x * 16) << 16) +
                                    (uint32_t(y * 32) << 8) + uint32_t((x + y) * 8);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, kTexW, kTexH);
    if (texture) {
        SDL_UpdateTexture(texture, nullptr, texels.data(), kTexW * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    return texture;
}

// Clears the target and draws the pieces with `texture` (null: flat colour), batched or one
// SDL call each; the target's pixels.
std::vector<uint32_t> drawPieces(SDL_Renderer* renderer, SDL_Texture* target, SDL_Texture* texture,
                                 bool batched) {
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 20, 30, 40, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const int texW = texture ? kTexW : 0, texH = texture ? kTexH : 0;
    std::vector<SDL_Vertex> vertices(kTriangle, kTriangle + 3);
    static const int kCorners[3] = {0, 1, 2};
    CopyBatch batch;
    batch.begin(vertices);
    for (const Piece& piece : kPieces) {
        if (batched && piece.triangle)
            batch.addTriangle(kCorners);
        else if (batched)
            batch.addCopy(piece.copy, texW, texH, kOutW, kOutH);
        else if (piece.triangle)
            EXPECT_EQ(SDL_RenderGeometry(renderer, texture, kTriangle, 3, nullptr, 0), 0);
        else
            EXPECT_TRUE(piece.copy.draw(renderer, texture, nullptr));
    }
    if (batched) {
        if (texture) {
            // The one call's colours are its corners'; the texture's own must not count.
            SDL_SetTextureColorMod(texture, 10, 10, 10);
            SDL_SetTextureAlphaMod(texture, 10);
        }
        EXPECT_TRUE(batch.draw(renderer, texture)) << SDL_GetError();
    }
    batch.end();
    EXPECT_EQ(vertices.size(), 3u) << "end() takes the copies' corners off again";
    std::vector<uint32_t> pixels(kOutW * kOutH);
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kOutW * 4),
        0);
    SDL_SetRenderTarget(renderer, nullptr);
    return pixels;
}

int differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(CopyBatch, OneCommandDrawsWhatSdlDrawsForEachCopyOnEveryGlRenderer) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("copy batch", 0, 0, kOutW, kOutH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    int tried = 0;
    for (const std::string name : {"opengl", "opengles2"}) {
        int index = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name)
                index = i;
        }
        if (index < 0)
            continue;
        SDL_Renderer* renderer = SDL_CreateRenderer(window, index, SDL_RENDERER_TARGETTEXTURE);
        ASSERT_NE(renderer, nullptr) << name << ": " << SDL_GetError();
        ++tried;
        SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_TARGET, kOutW, kOutH);
        SDL_Texture* picture = makePicture(renderer);
        ASSERT_TRUE(target && picture) << name << ": " << SDL_GetError();
        for (SDL_Texture* texture : {picture, static_cast<SDL_Texture*>(nullptr)}) {
            const std::vector<uint32_t> apart = drawPieces(renderer, target, texture, false);
            const std::vector<uint32_t> batched = drawPieces(renderer, target, texture, true);
            // The pieces did draw: not every pixel is the clear colour.
            EXPECT_GT(differingPixels(apart, std::vector<uint32_t>(apart.size(), 0xff141e28u)),
                      kOutW * kOutH / 4)
                << name;
            EXPECT_EQ(differingPixels(apart, batched), 0)
                << name << (texture ? ", textured" : ", flat colour");
        }
        SDL_DestroyTexture(picture);
        SDL_DestroyTexture(target);
        SDL_DestroyRenderer(renderer);
    }
    EXPECT_GT(tried, 0) << "no GL renderer: SDL has none here";
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace eng
