// The block tiers as the asset generator draws them must stay apart for every player: their
// faces far enough apart in colour under each kind of colour-blindness and in greyscale, and
// each tier marked with a shape of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/assetgen/ColourVision.h"
#include "tools/assetgen/Families.h"

namespace {

using assetgen::Rgb;
using namespace assetgen::vision;

// ΔE00 of 10 is read as another colour at a glance, not only side by side (one unit is about
// the smallest difference anyone notices). In greyscale all seven faces must share L* 12..64:
// darker ones would vanish into the night backdrop and lighter ones lose the 3:1 contrast of
// the game's white number. That leaves about 7 between lightness neighbours, so every two tiers
// keep 6, tiers one value apart (a hit turns one into the other) keep 10, and the marks carry
// the rest.
constexpr double kApart = 10;
constexpr double kApartInGrey = 6;

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<Rgb> rgb;  // straight alpha dropped: the block pictures are opaque where read

    Rgb at(int x, int y) const { return rgb[static_cast<size_t>(y * width + x)]; }
};

Pixels pixelsOf(const assetgen::Picture& picture) {
    cairo_surface_t* surface = picture.surface();
    cairo_surface_flush(surface);
    Pixels out;
    out.width = cairo_image_surface_get_width(surface);
    out.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint32_t p;
            std::memcpy(&p, data + y * stride + x * 4, 4);
            const double a = (p >> 24) / 255.0;
            auto channel = [&](int shift) { return a > 0 ? ((p >> shift) & 0xff) / 255.0 / a : 0; };
            out.rgb.push_back({channel(16), channel(8), channel(0)});
        }
    }
    return out;
}

// The seven tier pictures, lowest tier first, as the generator draws them.
const std::vector<Pixels>& tiers() {
    static const std::vector<Pixels> pictures = [] {
        std::vector<Pixels> out;
        for (const assetgen::Picture& p : assetgen::blockFrames()) {
            if (out.size() < assetgen::palette::kTiers.size())
                out.push_back(pixelsOf(p));
        }
        return out;
    }();
    return pictures;
}

// The face where the number sits: the mean of the middle 9 x 9 pixels.
Rgb faceOf(const Pixels& p) {
    Rgb sum;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const Rgb c = p.at(p.width / 2 + dx, p.height / 2 + dy);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
    }
    return {sum.r / 81, sum.g / 81, sum.b / 81};
}

std::string tierName(size_t i) {
    return assetgen::palette::kTiers[i].frame;
}

TEST(TierPictures, BlockFramesComeFirstInTierOrder) {
    const std::vector<assetgen::Picture> frames = assetgen::blockFrames();
    ASSERT_GE(frames.size(), assetgen::palette::kTiers.size());
    for (size_t i = 0; i < assetgen::palette::kTiers.size(); ++i)
        EXPECT_EQ(frames[i].name(), tierName(i));
}

TEST(TierPictures, EveryTwoFacesStayApartUnderEachKindOfVision) {
    for (Vision v : kAll) {
        SCOPED_TRACE(name(v));
        std::vector<Lab> faces;
        for (const Pixels& p : tiers()) faces.push_back(toLab(simulate(faceOf(p), v)));
        double least = 1e9;
        for (size_t a = 0; a < faces.size(); ++a) {
            for (size_t b = a + 1; b < faces.size(); ++b) {
                const double d = ciede2000(faces[a], faces[b]);
                least = std::min(least, d);
                const bool neighbours = b == a + 1;
                const double need = v != Vision::Greyscale || neighbours ? kApart : kApartInGrey;
                EXPECT_GE(d, need) << tierName(a) << " and " << tierName(b);
            }
        }
        std::printf("  %-14s least CIEDE2000 between two tiers: %.1f\n", name(v), least);
    }
}

// The mark in the lower-right corner: the pixels clearly lighter than the face around them.
std::vector<bool> markOf(const Pixels& p) {
    const double face = toLab(faceOf(p)).L;
    std::vector<bool> mask;
    for (int y = p.height * 60 / 100; y < p.height * 89 / 100; ++y) {
        for (int x = p.width * 65 / 100; x < p.width * 92 / 100; ++x)
            mask.push_back(toLab(p.at(x, y)).L > face + 15);
    }
    return mask;
}

TEST(TierPictures, EachTierCarriesAMarkOfItsOwnShape) {
    std::vector<std::vector<bool>> marks;
    for (const Pixels& p : tiers()) {
        marks.push_back(markOf(p));
        // Lightness alone shows it, so it survives any colour vision.
        EXPECT_GE(std::count(marks.back().begin(), marks.back().end(), true), 20)
            << tierName(marks.size() - 1) << " shows no mark";
    }
    for (size_t a = 0; a < marks.size(); ++a) {
        for (size_t b = a + 1; b < marks.size(); ++b) {
            int either = 0, onlyOne = 0;
            for (size_t i = 0; i < marks[a].size(); ++i) {
                either += marks[a][i] || marks[b][i];
                onlyOne += marks[a][i] != marks[b][i];
            }
            // Identical marks differ nowhere; distinct shapes in a good part of their area.
            EXPECT_GE(double(onlyOne) / either, 0.25) << tierName(a) << " and " << tierName(b);
        }
    }
}

}  // namespace
