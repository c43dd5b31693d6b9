/*
 * Turns an encoded colour into the one a given kind of vision would see, and measures how far
 * apart two colours are. The steps form a chain: simulate returns another encoded Rgb, toLab
 * converts such a colour to Lab, and ciede2000 compares two Lab values. simulate and toLab both
 * decode to linear light first, because their weights apply to light and not to encoded channel
 * values. The functions keep no state, so they can be called in any order.
 */
#include "ColourVision.h"

#include <algorithm>
#include <cmath>

namespace assetgen::vision {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes, "A physiologically-based model for simulation of color
// vision deficiency", IEEE TVCG 15(6), 2009: the matrices for severity 1.0.
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
// In these three matrices each row adds up to 1 within rounding, so a grey input (r = g = b) stays
// grey. An edited coefficient must keep that sum, or neutral colours pick up a tint.
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};

double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The clamp is needed because the matrices can leave the 0..1 range: pure red through
// kDeuteranopia gives -0.011820 for blue, which becomes 0 here.
double toEncoded(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

double luminance(double r, double g, double b) {
    return 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
}

double degrees(double radians) {
    return radians * 180 / M_PI;
}

double radians(double degrees) {
    return degrees * M_PI / 180;
}

}  // namespace

const char* name(Vision v) {
    switch (v) {
        case Vision::Normal:
            return "normal vision";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Tritanopia:
            return "tritanopia";
        case Vision::Greyscale:
            return "greyscale";
    }
    return "?";
}

Rgb simulate(Rgb c, Vision v) {
    const double lin[3] = {toLinear(c.r), toLinear(c.g), toLinear(c.b)};
    const Matrix* m = nullptr;
    switch (v) {
        // Normal vision returns the input itself, so it skips the clamp and the rounding of a
        // decode and encode round trip.
        case Vision::Normal:
            return c;
        case Vision::Greyscale: {
            const double y = toEncoded(luminance(lin[0], lin[1], lin[2]));
            return {y, y, y};
        }
        case Vision::Deuteranopia:
            m = &kDeuteranopia;
            break;
        case Vision::Protanopia:
            m = &kProtanopia;
            break;
        case Vision::Tritanopia:
            m = &kTritanopia;
            break;
    }
    // Each output channel is one matrix row times the linear colour; lin stays untouched, so later
    // rows still see the original channels.
    double out[3];
    for (int i = 0; i < 3; ++i) {
        const auto& row = (*m)[static_cast<size_t>(i)];
        out[i] = toEncoded(row[0] * lin[0] + row[1] * lin[1] + row[2] * lin[2]);
    }
    return {out[0], out[1], out[2]};
}

Lab toLab(Rgb c) {
    const double r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
    // Dividing by the D65 white point makes white come out as x = y = z = 1, hence L = 100 and a =
    // b = 0. For y the divisor is 1 and is left out.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = luminance(r, g, b);
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    // The cube root is too steep near black, so a straight line takes over at 216/24389. Both
    // branches give 24/116 there, so the curve has no jump.
    auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    const double fx = f(x), fy = f(y), fz = f(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Sharma, Wu and Dalal, "The CIEDE2000 color-difference formula: implementation notes,
// supplementary test data, and mathematical observations", 2005.
double ciede2000(Lab x, Lab y) {
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    // Stretches the a axis for dull colours: g is close to 0.5 when the mean chroma is small and
    // falls towards 0 when it is large. Both colours use the same g.
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
    const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0)
            return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(x.b, a1), h2 = hue(y.b, a2);
    // If either colour has no chroma its hue means nothing, so the hue difference stays 0 and
    // hMean stays the plain sum, which is the other colour's hue.
    const bool grey = cp1 * cp2 == 0;

    double dh = 0;
    if (!grey) {
        // Takes the short way round the hue circle: from 350 to 10 the raw difference is -340,
        // which becomes 20.
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dL = y.L - x.L;
    const double dC = cp2 - cp1;
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));

    const double lMean = (x.L + y.L) / 2;
    const double cMean = (cp1 + cp2) / 2;
    double hMean = h1 + h2;
    if (!grey) {
        // The mean must lie on the shorter arc too. Hues 350 and 10 differ by 340 and add up to
        // 360, so the result is (360 - 360) / 2 = 0 and not 180.
        if (std::fabs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2;
        else
            hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) +
                     0.24 * std::cos(radians(2 * hMean)) + 0.32 * std::cos(radians(3 * hMean + 6)) -
                     0.20 * std::cos(radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cMeanP7 = std::pow(cMean, 7);
    const double rc = 2 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7)));
    const double l50 = (lMean - 50) * (lMean - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cMean;
    const double sh = 1 + 0.015 * cMean * t;
    // The rotation term couples chroma and hue differences. It matters around hue 275, where
    // dTheta peaks, and fades for dull colours because rc goes to 0.
    const double rt = -std::sin(radians(2 * dTheta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

}  // namespace assetgen::vision
