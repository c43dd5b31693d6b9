#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/device/RgbaToArgb.h"

namespace eng {
namespace {

TEST(RgbaToArgb, GivesExactlyWhatSdlsOwnConversionGives) {
    // Every byte value in every channel, each channel different from the others in a pixel, so
    // a swapped or shifted channel shows; 257 pixels, so no width a vector loop likes.
    constexpr int kPixels = 257;
    std::vector<uint8_t> rgba(kPixels * 4);
    for (int i = 0; i < kPixels; ++i) {
        rgba[i * 4 + 0] = static_cast<uint8_t>(i);
        rgba[i * 4 + 1] = static_cast<uint8_t>(i * 7 + 1);
        rgba[i * 4 + 2] = static_cast<uint8_t>(255 - i);
        rgba[i * 4 + 3] = static_cast<uint8_t>(i * 13 + 5);
    }
    std::vector<uint32_t> ours(kPixels), sdls(kPixels);
    rgbaToArgb(rgba.data(), ours.data(), kPixels);
    ASSERT_EQ(SDL_ConvertPixels(kPixels, 1, SDL_PIXELFORMAT_RGBA32, rgba.data(), kPixels * 4,
                                SDL_PIXELFORMAT_ARGB8888, sdls.data(), kPixels * 4),
              0);
    EXPECT_EQ(ours, sdls);
    EXPECT_EQ(ours[1], 0x120108FEu) << "A R G B from high byte to low";
}

}  // namespace
}  // namespace eng
