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

TEST(FontCachePictures, AreForgottenTogetherWhenTheNextWouldPassThePixelBound) {
    FontCache cache;
    constexpr int kSide = 256;
    const size_t fit = FontCache::kMaxRememberedPixels / (kSide * kSide);
    for (size_t i = 0; i < fit; ++i) keep(cache, std::to_string(i), kSide);
    for (size_t i = 0; i < fit; ++i) EXPECT_NE(cache.picture(keyFor(std::to_string(i))), nullptr);

    keep(cache, "one more", kSide);
    EXPECT_EQ(cache.picture(keyFor("0")), nullptr);
    EXPECT_EQ(cache.picture(keyFor(std::to_string(fit - 1))), nullptr);
    EXPECT_NE(cache.picture(keyFor("one more")), nullptr);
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
