// Every texel of a sheet is inflated and copied when the game loads it, so the packer must keep
// sheets tight while never letting two frames, or a frame and the sheet's edge, share a gutter.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/assetgen/SheetPacker.h"

namespace {

using assetgen::SheetPacker;

constexpr int kGutter = 2;
constexpr int kMaxSide = 2048;

struct Boxes {
    std::string name;
    std::vector<int> widths;
    std::vector<int> heights;
};

class Packed : public ::testing::TestWithParam<Boxes> {};

TEST_P(Packed, FramesStayApartInsideASheetNoTallerThanTheyNeed) {
    const Boxes& boxes = GetParam();
    SheetPacker packer;
    ASSERT_TRUE(packer.pack(boxes.widths, boxes.heights, kGutter, kMaxSide));
    const int w = packer.width();
    const int h = packer.height();
    EXPECT_EQ(w & (w - 1), 0) << "width " << w << " is a power of two";
    EXPECT_EQ(h % SheetPacker::kRowStep, 0) << h;
    ASSERT_LE(std::max(w, h), kMaxSide);

    int lowest = 0;  // the bottom edge of the lowest box, gutter included
    const std::vector<SheetPacker::Slot>& at = packer.slots();
    for (size_t i = 0; i < at.size(); ++i) {
        // A box with its gutter around it lies inside the sheet...
        EXPECT_GE(at[i].x - kGutter, 0) << i;
        EXPECT_GE(at[i].y - kGutter, 0) << i;
        EXPECT_LE(at[i].x + boxes.widths[i] + kGutter, w) << i;
        EXPECT_LE(at[i].y + boxes.heights[i] + kGutter, h) << i;
        lowest = std::max(lowest, at[i].y + boxes.heights[i] + kGutter);
        // ...and clear of every other box's.
        for (size_t j = 0; j < i; ++j) {
            const bool apart = at[i].x + boxes.widths[i] + kGutter <= at[j].x - kGutter ||
                               at[j].x + boxes.widths[j] + kGutter <= at[i].x - kGutter ||
                               at[i].y + boxes.heights[i] + kGutter <= at[j].y - kGutter ||
                               at[j].y + boxes.heights[j] + kGutter <= at[i].y - kGutter;
            EXPECT_TRUE(apart) << "boxes " << j << " and " << i;
        }
    }
    EXPECT_LT(h - lowest, SheetPacker::kRowStep) << "rows below the last box are only rounding";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Packed,
    ::testing::Values(Boxes{"one_box", {82}, {82}},
                      Boxes{"blocks_and_pickups",
                            {82, 82, 82, 82, 82, 82, 82, 60, 60},
                            {82, 82, 82, 82, 82, 82, 82, 60, 60}},
                      Boxes{"two_full_screens_and_buttons",
                            {640, 640, 200, 200, 120, 96, 96, 40},
                            {1138, 1138, 80, 80, 120, 190, 190, 40}},
                      Boxes{"a_height_just_over_a_row_step", {10}, {SheetPacker::kRowStep + 1}}),
    [](const ::testing::TestParamInfo<Boxes>& info) { return info.param.name; });

TEST(SheetPacker, RefusesBoxesThatCannotFitTheLargestSheet) {
    SheetPacker packer;
    EXPECT_FALSE(packer.pack({kMaxSide}, {kMaxSide}, kGutter, kMaxSide)) << "no room for gutters";
    EXPECT_FALSE(packer.pack({1500, 1500, 1500}, {1500, 1500, 1500}, kGutter, kMaxSide));
}

}  // namespace
