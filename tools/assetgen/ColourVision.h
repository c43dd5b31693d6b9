#pragma once

#include <array>

#include "Draw.h"

// How a colour looks without full colour vision, and how far apart two colours look. The block
// tiers are checked with these so that every player can tell them apart.
namespace assetgen::vision {

enum class Vision { Normal, Deuteranopia, Protanopia, Tritanopia, Greyscale };

/// Every kind of vision, normal first.
inline constexpr std::array<Vision, 5> kAll{Vision::Normal, Vision::Deuteranopia,
                                            Vision::Protanopia, Vision::Tritanopia,
                                            Vision::Greyscale};

/// The kind's name for people ("deuteranopia", ...).
const char* name(Vision v);

/// CIE L*a*b* under D65.
struct Lab {
    double L = 0;
    double a = 0;
    double b = 0;
};

/// The sRGB colour `c` as seen with `v`: the dichromacies by the model of Machado, Oliveira and
/// Fernandes (2009) at severity 1.0, applied to linear RGB; greyscale keeps only the luminance.
Rgb simulate(Rgb c, Vision v);
/// An sRGB colour (channels 0..1) in CIE L*a*b*.
Lab toLab(Rgb c);
/// The CIEDE2000 colour difference (kL = kC = kH = 1).
double ciede2000(Lab x, Lab y);

}  // namespace assetgen::vision
