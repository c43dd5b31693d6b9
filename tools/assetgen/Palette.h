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

// Block tiers 5, 10, 15, 20, 30, 50, 100. Seven lightness steps from 12 to 64 L* carry them
// apart without colour vision, ordered so that tiers one value apart (and the pairs that look
// alike to colour-blind players, such as 10 and 50, 15 and 30) stand at least two steps apart;
// the hues alternate between the axes that deuteranopia, protanopia and tritanopia keep. Each
// tier also carries its own mark in two corners. The block's darker core brings even the
// lightest face to a 3:1 contrast under the game's white number.
enum class TierMark { Dot, Bar, Triangle, Diamond, Plus, Star, Crown };
struct Tier {
    const char* frame;
    int value;
    Rgb face;
    TierMark mark;
};
inline constexpr std::array<Tier, 7> kTiers{{
    {"lightblue_5.png", 5, hex(0x35b5ec), TierMark::Dot},
    {"darkblue_10.png", 10, hex(0x022f6c), TierMark::Bar},
    {"green_15.png", 15, hex(0x376e41), TierMark::Triangle},
    {"orange_20.png", 20, hex(0xbb8541), TierMark::Diamond},
    {"red_30.png", 30, hex(0xa50d04), TierMark::Plus},
    {"purple_50.png", 50, hex(0x29062e), TierMark::Star},
    {"pink_100 .png", 100, hex(0xca507f), TierMark::Crown},
}};

// The six skins' body colours, in skin order 1..6, plus the default launcher.
inline constexpr std::array<Rgb, 6> kSkins{
    {hex(0x39c97a), hex(0xff7eb6), hex(0x4aa8ff), hex(0xffb938), hex(0xa173ff), hex(0xff7a45)}};
inline constexpr Rgb kDefaultSkin = hex(0x7fd6e0);

}  // namespace assetgen::palette
