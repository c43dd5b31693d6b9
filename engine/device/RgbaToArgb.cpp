/*
 * Packs RGBA bytes into ARGB words by shifting: bytes 11 22 33 44 (hex) become 0x44112233.
 */
#include "engine/device/RgbaToArgb.h"

namespace eng {

void rgbaToArgb(const uint8_t* rgba, uint32_t* argb, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgba + 4 * i;
        argb[i] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
}

}  // namespace eng
