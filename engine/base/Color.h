#pragma once
// 8-bit colours as the game writes them (0-255 per channel).

#include <cstdint>

namespace eng {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

/// Colour with float channels in 0..1, as particle files store them.
struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr bool operator==(const Color4F&) const = default;
};

}  // namespace eng
