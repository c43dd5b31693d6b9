#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/RenderDevice.h"
#include "engine/render/FontCache.h"

namespace eng {
namespace {

// A texture of a given size that lives nowhere: the cache only counts and holds it.
class SizedTexture : public DeviceTexture {
  public:
    SizedTexture(int w, int h) : w_(w), h_(h) {}
    int pixelWidth() const override { return w_; }
    int pixelHeight() const override { return h_; }

  private:
    int w_, h_;
};

FontCache::PictureKey keyFor(const std::string& text, uint64_t generation = 0) {
    FontCache::PictureKey key;
    key.text = text;
    key.generation = generation;
    return key;
}

// Keeps a picture of `side` x `side` pixels under `text`; the cache holds the only reference.
void keep(FontCache& cache, const std::string& text, int side, uint64_t generation = 0) {
    auto* texture = new SizedTexture(side, side);
    cache.keepPicture(keyFor(text, generation), texture);
    texture->release();
}

TEST(FontCachePictures, AtThePixelBoundTheLongestUnaskedGoFirst) {
    FontCache cache;
    constexpr int kSide = 256;
    const size_t fit = FontCache::kMaxRememberedPixels / (kSide * kSide);
    for (size_t i = 0; i < fit; ++i) keep(cache, std::to_string(i), kSide);
    // Asked for from the last to the first: "0" is now the one asked for last.
    for (size_t i = fit; i-- > 0;) EXPECT_NE(cache.picture(keyFor(std::to_string(i))), nullptr);

    keep(cache, "one more", kSide);
    EXPECT_EQ(cache.picture(keyFor(std::to_string(fit - 1))), nullptr);
    EXPECT_NE(cache.picture(keyFor("0")), nullptr);
    EXPECT_NE(cache.picture(keyFor("one more")), nullptr);
}

TEST(FontCachePictures, AtTheBoundPicturesAskedForAgainOutlastThoseNeverAskedFor) {
    // The block numbers come back again and again; the score is new on every hit.
    FontCache cache;
    constexpr int kSide = 256;
    const size_t fit = FontCache::kMaxRememberedPixels / (kSide * kSide);
    const size_t numbers = fit / 2;
    for (size_t i = 0; i < numbers; ++i) keep(cache, "block " + std::to_string(i), kSide);
    for (size_t i = 0; i < numbers; ++i)
        ASSERT_NE(cache.picture(keyFor("block " + std::to_string(i))), nullptr);
    size_t score = 0;
    const auto nextScore = [&] { keep(cache, "score " + std::to_string(score++), kSide); };
    // Enough scores to meet the bound many times over.
    for (size_t i = 0; i < 10 * fit; ++i) nextScore();
    for (size_t i = 0; i < numbers; ++i)
        EXPECT_NE(cache.picture(keyFor("block " + std::to_string(i))), nullptr) << i;
    EXPECT_NE(cache.picture(keyFor("score " + std::to_string(score - 1))), nullptr);
    EXPECT_EQ(cache.picture(keyFor("score " + std::to_string(score - fit))), nullptr);

    // Pictures asked for that fill the bound on their own make room for the next, the longest
    // unasked first.
    for (size_t i = numbers; i < fit; ++i) {
        keep(cache, "block " + std::to_string(i), kSide);
        ASSERT_NE(cache.picture(keyFor("block " + std::to_string(i))), nullptr);
    }
    nextScore();
    EXPECT_EQ(cache.picture(keyFor("block 0")), nullptr);
    EXPECT_NE(cache.picture(keyFor("block " + std::to_string(fit - 1))), nullptr);
    EXPECT_NE(cache.picture(keyFor("score " + std::to_string(score - 1))), nullptr);
}

TEST(FontCachePictures, ReplacedAndLostPicturesNoLongerCountAgainstTheBound) {
    constexpr int kSide = 512;  // four of them reach the bound
    {
        SCOPED_TRACE("replaced under the same key");
        FontCache cache;
        for (int i = 0; i < 10; ++i) keep(cache, "same", kSide);
        keep(cache, "other", kSide);
        EXPECT_NE(cache.picture(keyFor("same")), nullptr);
        EXPECT_NE(cache.picture(keyFor("other")), nullptr);
    }
    {
        SCOPED_TRACE("let go with the device's lost textures");
        FontCache cache;
        for (const char* text : {"a", "b", "c"}) keep(cache, text, kSide, 0);
        // The device lost its textures: the three older pictures go, and three new ones fit.
        for (const char* text : {"d", "e", "f"}) keep(cache, text, kSide, 1);
        EXPECT_EQ(cache.picture(keyFor("a", 0)), nullptr);
        for (const char* text : {"d", "e", "f"}) EXPECT_NE(cache.picture(keyFor(text, 1)), nullptr);
    }
}

}  // namespace
}  // namespace eng
