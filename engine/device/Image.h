#pragma once
// Decoded pixels in memory: 8-bit RGBA, rows top to bottom, straight (not premultiplied) alpha.

#include <cstdint>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace eng
