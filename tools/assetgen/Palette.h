#pragma once

#include <array>

#include "Draw.h"

// One palette for every picture: deep indigo night, warm gold, candy accents.
namespace assetgen::palette {

inline constexpr Rgb kNight = hex(0x141730);     // deepest background
inline constexpr Rgb kDusk = hex(0x232850);      // panels and bars
inline constexpr Rgb kTwilight = hex(0x343b73);  // raised panel faces
inline constexpr Rgb kInk = hex(0x0b0d1c);       // outlines and shadows
inline constexpr Rgb kCream = hex(0xfff6e5);     // text and highlights
inline constexpr Rgb kGold = hex(0xffc23a);      // coins, prices, stars
inline constexpr Rgb kGoldDeep = hex(0xd9861c);
inline constexpr Rgb kMint = hex(0x35d3a0);   // "go" buttons
inline constexpr Rgb kSky = hex(0x3fa9f5);    // secondary buttons
inline constexpr Rgb kCoral = hex(0xff5a6e);  // danger, stop
inline constexpr Rgb kViolet = hex(0x8a5cf6);
inline constexpr Rgb kSlate = hex(0x5d6283);  // disabled

// Block tiers 5, 10, 15, 20, 30, 50, 100. Each face has its own hue and its own lightness step
// (seven steps about 5.5 L* apart between 29 and 62, neighbouring tiers kept far apart), so the
// tiers stay apart without colour vision. The block's darker core brings even the lightest
// face to a 3:1 contrast under the game's white number.
struct Tier {
    const char* frame;
    int value;
    Rgb face;
};
inline constexpr std::array<Tier, 7> kTiers{{
    {"lightblue_5.png", 5, hex(0x2c9fda)},
    {"darkblue_10.png", 10, hex(0x2c46b3)},
    {"green_15.png", 15, hex(0x188c46)},
    {"orange_20.png", 20, hex(0xd36b17)},
    {"red_30.png", 30, hex(0xb32633)},
    {"purple_50.png", 50, hex(0x5b2697)},
    {"pink_100 .png", 100, hex(0xc32d7d)},
}};

// The six skins' body colours, in skin order 1..6, plus the default launcher.
inline constexpr std::array<Rgb, 6> kSkins{
    {hex(0x39c97a), hex(0xff7eb6), hex(0x4aa8ff), hex(0xffb938), hex(0xa173ff), hex(0xff7a45)}};
inline constexpr Rgb kDefaultSkin = hex(0x7fd6e0);

}  // namespace assetgen::palette
