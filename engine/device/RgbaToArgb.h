#pragma once
// Our images' RGBA bytes as the packed ARGB8888 words the SDL device's textures hold. Built from
// whole words rather than bytes in memory order, so it is right on either byte order, and plain
// enough for the compiler to vectorise: SDL_ConvertPixels takes this pair pixel by pixel.

#include <cstddef>
#include <cstdint>

namespace eng {

/// Writes `pixels` pixels of `rgba` (4 bytes each, R first) to `argb` as A<<24 | R<<16 | G<<8 | B.
void rgbaToArgb(const uint8_t* rgba, uint32_t* argb, size_t pixels);

}  // namespace eng
