// The program's icons as desktops and browsers take them: every file at the size its name
// promises, the rounded tile with clear corners, the maskable and touch icons opaque with
// nothing but background in the band a mask may cut, and a favicon.ico whose entries point at
// whole PNGs.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/platform/ScratchDir.h"
#include "tools/assetgen/AppIcon.h"

namespace {

namespace fs = std::filesystem;
using assetgen::IconShape;

// The icon code is tested in two ways. WrittenIcons has writeAppIcons fill one scratch folder for
// the whole suite, and its tests only read those files back: PNGs through cairo, the favicon
// container byte by byte. The AppIcon tests draw single icons in memory with appIcon and judge
// them pixel by pixel through pixelAt and channelJump.
struct Pixel {
    int a, r, g, b;
};

// Needs a surface with four bytes per pixel and a position inside it, as nothing is checked here.
// Cairo stores an ARGB32 pixel as one native-endian word with alpha on top, so the shifts work on
// either byte order. Colours come back premultiplied by alpha.
Pixel pixelAt(cairo_surface_t* s, int x, int y) {
    // Rows are a stride apart, which may be more than four bytes times the width.
    const unsigned char* row = cairo_image_surface_get_data(s) +
                               static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return {int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
}

// Takes the largest single-channel difference and ignores alpha: (10, 20, 30) against (12, 15, 30)
// gives 5.
int channelJump(Pixel p, Pixel q) {
    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
}

class WrittenIcons : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch_ = new eng::testing::ScratchDir;
        ASSERT_TRUE(assetgen::writeAppIcons(scratch_->path()));
    }
    static void TearDownTestSuite() { delete scratch_; }
    static fs::path dir() { return scratch_->path(); }
    // Static because the suite's setup runs before any fixture object exists.
    static eng::testing::ScratchDir* scratch_;
};
eng::testing::ScratchDir* WrittenIcons::scratch_ = nullptr;

TEST_F(WrittenIcons, EveryFileDecodesAtItsSize) {
    struct File {
        std::string path;
        int size;
    };
    std::vector<File> files;
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string side = std::to_string(n);
        files.push_back({"hicolor/" + side + "x" + side + "/apps/tessavil.png", n});
    }
    files.insert(files.end(), {{"web/icon-192.png", 192},
                               {"web/icon-512.png", 512},
                               {"web/icon-maskable-512.png", 512},
                               {"web/apple-touch-icon.png", 180},
                               {"web/favicon-32.png", 32}});
    for (const File& f : files) {
        // On failure cairo returns an error surface, not null, so the checks and the destroy below
        // still work and the loop goes on to the next file.
        cairo_surface_t* s = cairo_image_surface_create_from_png((dir() / f.path).c_str());
        EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << f.path;
        EXPECT_EQ(cairo_image_surface_get_width(s), f.size) << f.path;
        EXPECT_EQ(cairo_image_surface_get_height(s), f.size) << f.path;
        cairo_surface_destroy(s);
    }
}

TEST_F(WrittenIcons, FaviconIcoEntriesPointAtWholePngs) {
    std::ifstream in(dir() / "web/favicon.ico", std::ios::binary);
    const std::vector<unsigned char> ico{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(ico.size(), 6u);
    // ICO numbers are little-endian: bytes 03 00 read as 3.
    auto u16 = [&](size_t at) { return ico[at] | ico[at + 1] << 8; };
    auto u32 = [&](size_t at) { return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16; };
    EXPECT_EQ(u16(0), 0);
    EXPECT_EQ(u16(2), 1);
    ASSERT_EQ(u16(4), 3);
    const int sides[] = {16, 32, 48};
    // Image data starts right after the 6-byte header and three 16-byte entries, at 54; from then
    // on this holds where the previous image ended.
    std::uint32_t end = 6 + 16 * 3;
    for (int i = 0; i < 3; ++i) {
        const size_t e = 6 + 16 * i;
        EXPECT_EQ(ico[e], sides[i]);
        EXPECT_EQ(ico[e + 1], sides[i]);
        const std::uint32_t size = u32(e + 8);
        const std::uint32_t offset = u32(e + 12);
        EXPECT_EQ(offset, end) << "entry " << i << " does not follow the one before";
        ASSERT_LE(offset + size, ico.size());
        EXPECT_EQ(std::memcmp(&ico[offset], "\x89PNG\r\n\x1a\n", 8), 0) << "entry " << i;
        end = offset + size;
    }
    // No stray bytes may follow the last image.
    EXPECT_EQ(end, ico.size());
}

TEST(AppIcon, RoundedTileLeavesItsCornersClearAndItsMiddleOpaque) {
    for (int size : {16, 48, 512}) {
        const assetgen::Picture icon = assetgen::appIcon("t", size, IconShape::Rounded);
        EXPECT_EQ(pixelAt(icon.surface(), 0, 0).a, 0) << size;
        EXPECT_EQ(pixelAt(icon.surface(), size - 1, size - 1).a, 0) << size;
        EXPECT_EQ(pixelAt(icon.surface(), size / 2, size / 2).a, 255) << size;
    }
}

// A mask may cut anything outside the central 80 %: there the full-bleed icons must be opaque
// background alone, which changes smoothly, where any art would show as a sharp edge.
TEST(AppIcon, FullBleedIconsKeepTheirArtInsideTheSafeZone) {
    for (int size : {180, 512}) {
        const assetgen::Picture icon = assetgen::appIcon("t", size, IconShape::FullBleed);
        // At 180 px the band is 18 wide, so columns 0 to 17 and 162 to 179 belong to it.
        const int band = size / 10;
        int sharpest = 0;
        int transparent = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const Pixel p = pixelAt(icon.surface(), x, y);
                transparent += p.a != 255;
                const bool inBand = x < band || y < band || x >= size - band || y >= size - band;
                // The second condition keeps the neighbour inside the picture. Column 17 is
                // compared with 18, so an edge right on the band's left border counts too.
                if (inBand && x + 1 < size)
                    sharpest =
                        std::max(sharpest, channelJump(p, pixelAt(icon.surface(), x + 1, y)));
                if (inBand && y + 1 < size)
                    sharpest =
                        std::max(sharpest, channelJump(p, pixelAt(icon.surface(), x, y + 1)));
            }
        }
        EXPECT_EQ(transparent, 0) << size;
        EXPECT_LE(sharpest, 3) << size << " px: something other than background in the outer band";
        // And the art is there: the middle has edges.
        int inner = 0;
        // Scans one row, a quarter of the way down, between the bands. Without this check a plain
        // background would pass.
        for (int x = band; x + 1 < size - band; ++x) {
            inner = std::max(inner, channelJump(pixelAt(icon.surface(), x, size / 4),
                                                pixelAt(icon.surface(), x + 1, size / 4)));
        }
        EXPECT_GT(inner, 20) << size;
    }
}

}  // namespace
