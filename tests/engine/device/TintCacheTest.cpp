// What the bake cache keeps under its bounds: a way drawn again after a pause finds its copy at
// once, paused ways make room for new ones, and plain regions of sheets never crowd out the
// tinted copies that gain the most.

#include "engine/device/TintCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/device/RectangleCopy.h"

namespace eng::test {
namespace {

constexpr uint32_t kFormat = SDL_PIXELFORMAT_ARGB8888;

struct Renderer {
    Renderer()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, kFormat)),
          renderer(SDL_CreateSoftwareRenderer(surface)),
          sheet(SDL_CreateTexture(renderer, kFormat, SDL_TEXTUREACCESS_STATIC, 2048, 2048)) {}
    ~Renderer() {
        cache.clear();
        SDL_DestroyTexture(sheet);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // `w` x `h` texels of the sheet at (x, 0), shown at `scale` times their size in `color`.
    SDL_Texture* bake(int x, int w, int h, float scale, SDL_Color color) {
        RectangleCopy copy;
        copy.src = {x, 0, w, h};
        copy.dst = {0.f, 0.f, static_cast<float>(w) * scale, static_cast<float>(h) * scale};
        copy.color = color;
        return cache.baked(renderer, kFormat, this, sheet, copy);
    }
    // The same for a caller that blends pixels itself: the bake's pixels, or null.
    const std::vector<uint32_t>* bakedPixels(int x, int w, int h, float scale, SDL_Color color) {
        RectangleCopy copy;
        copy.src = {x, 0, w, h};
        copy.dst = {0.f, 0.f, static_cast<float>(w) * scale, static_cast<float>(h) * scale};
        copy.color = color;
        const std::vector<uint32_t>* pixels = nullptr;
        SDL_Texture* baked = cache.baked(renderer, kFormat, this, sheet, copy, &pixels);
        EXPECT_TRUE(baked == nullptr || pixels == nullptr) << "a bake held twice";
        return pixels;
    }

    SDL_Surface* surface;
    SDL_Renderer* renderer;
    SDL_Texture* sheet;
    TintCache cache;
};

constexpr SDL_Color kTint{200, 120, 255, 180};
constexpr SDL_Color kPlain{255, 255, 255, 255};

TEST(TintCache, AWayDrawnAgainAfterAPauseFindsItsCopyAtOnce) {
    Renderer r;
    ASSERT_NE(r.renderer, nullptr);
    for (int frame = 0; frame < 4; ++frame) {
        r.cache.beginFrame();
        r.bake(0, 20, 20, 1.f, kTint);
    }
    for (int frame = 0; frame < 30; ++frame) r.cache.beginFrame();
    EXPECT_NE(r.bake(0, 20, 20, 1.f, kTint), nullptr);
}

// A pulsing picture passes through the same few sizes a frame or two at a time: a way that came
// back in two frames running is kept while it waits, and its third frame bakes it however far
// apart the visits lie. A way seen in one frame at a time (a colour changing every frame) is let
// go at once and never baked.
TEST(TintCache, WaysThatComeBackAreBakedOnTheirThirdFrame) {
    struct Case {
        const char* name;
        std::vector<int> framesAskedFor;  // out of 0..59
        bool baked;                       // on the last of them
    };
    const Case cases[] = {
        {"three frames running", {0, 1, 2}, true},
        {"two running, then one much later", {0, 1, 50}, true},
        {"two running twice, far apart", {0, 1, 30, 31}, true},
        {"one frame at a time", {0, 10, 20, 30, 40}, false},
        {"two running only", {0, 1}, false},
    };
    for (const Case& c : cases) {
        Renderer r;
        ASSERT_NE(r.renderer, nullptr);
        SDL_Texture* baked = nullptr;
        size_t next = 0;
        for (int frame = 0; frame < 60 && next < c.framesAskedFor.size(); ++frame) {
            r.cache.beginFrame();
            if (c.framesAskedFor[next] != frame)
                continue;
            ++next;
            baked = r.bake(0, 20, 20, 1.5f, kTint);
        }
        EXPECT_EQ(baked != nullptr, c.baked) << c.name;
    }
}

TEST(TintCache, PausedWaysMakeRoomForNewOnes) {
    Renderer r;
    ASSERT_NE(r.renderer, nullptr);
    // Two stretched copies of a million pixels each cannot be held together.
    auto bakeFor = [&](int x, int frames) {
        SDL_Texture* baked = nullptr;
        for (int frame = 0; frame < frames; ++frame) {
            r.cache.beginFrame();
            baked = r.bake(x, 500, 500, 2.f, kTint);
        }
        return baked;
    };
    ASSERT_NE(bakeFor(0, 4), nullptr);
    r.cache.beginFrame();
    EXPECT_NE(bakeFor(1000, 4), nullptr) << "the first, unused for a frame, had to make room";
}

TEST(TintCache, WaysPastTheBoundInNumberMakeRoomAndStillBake) {
    Renderer r;
    ASSERT_NE(r.renderer, nullptr);
    // More small ways than the cache holds, each kept (asked for two frames running) and then
    // paused; the ones after the bound, and a fresh one after them all, still get copies.
    constexpr int kWays = 1500;
    for (int way = 0; way < kWays; way += 50) {
        for (int frame = 0; frame < 2; ++frame) {
            r.cache.beginFrame();
            for (int i = way; i < way + 50; ++i) r.bake(i, 1, 1, 2.f, kTint);
        }
    }
    SDL_Texture* baked = nullptr;
    for (int frame = 0; frame < 3; ++frame) {
        r.cache.beginFrame();
        baked = r.bake(kWays, 1, 1, 2.f, kTint);
    }
    EXPECT_NE(baked, nullptr);
}

// Read back for a caller that blends them itself, a bake's pixels replace it: held once, so a
// copy of most of the bound (a stretched backdrop) still gets them, and keeps them frame after
// frame.
TEST(TintCache, ABakeReadBackIsHeldAsPixelsAlone) {
    Renderer r;
    ASSERT_NE(r.renderer, nullptr);
    constexpr long kBackdrop = 1100L * 1100;
    const std::vector<uint32_t>* pixels = nullptr;
    for (int frame = 0; frame < 3; ++frame) {
        r.cache.beginFrame();
        pixels = r.bakedPixels(0, 550, 550, 2.f, kPlain);
    }
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->size(), static_cast<size_t>(kBackdrop));
    EXPECT_EQ(r.cache.bakedPixels(), kBackdrop);
    for (int frame = 0; frame < 40; ++frame) {
        r.cache.beginFrame();
        ASSERT_EQ(r.bakedPixels(0, 550, 550, 2.f, kPlain), pixels) << "frame " << frame;
    }
    EXPECT_EQ(r.cache.bakedPixels(), kBackdrop);
}

TEST(TintCache, PlainRegionsOfASheetLeaveRoomForTintedCopies) {
    Renderer r;
    ASSERT_NE(r.renderer, nullptr);
    bool tintedBaked = false;
    for (int frame = 0; frame < 5; ++frame) {
        r.cache.beginFrame();
        // More plain regions than their own bound holds, drawn every frame.
        for (int i = 0; i < 4; ++i) r.bake(i * 500, 500, 1000, 1.f, kPlain);
        tintedBaked = r.bake(0, 600, 600, 2.f, kTint) != nullptr;
    }
    EXPECT_TRUE(tintedBaked);
    EXPECT_LE(r.cache.bakedPixels(), 1536L * 1024 + 1280L * 1024);
}

}  // namespace
}  // namespace eng::test
