// Where a design area lands in an output: bars on the long side, the same scale on both axes,
// and points and pixels that map back onto each other.

#include "engine/base/Letterbox.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

struct FitCase {
    Size design;
    Size output;
    Letterbox expected;
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, ShowsTheWholeDesignCentredAtTheLargestScale) {
    const FitCase& c = GetParam();
    EXPECT_EQ(Letterbox::fit(c.design, c.output), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, LetterboxFit,
    ::testing::Values(
        // Exact fit, a taller output (bars above and below), a wider one (bars at the sides).
        FitCase{{320, 569}, {640, 1138}, {{320, 569}, 2.f, {0, 0}}},
        FitCase{{320, 480}, {640, 1138}, {{320, 480}, 2.f, {0, 89}}},
        FitCase{{320, 569}, {1138, 1138}, {{320, 569}, 2.f, {249, 0}}},
        // No design yet: the output one point a pixel.
        FitCase{{}, {405, 720}, {{405, 720}, 1.f, {0, 0}}}));

TEST(Letterbox, PointsAndPixelsMapBackOntoEachOther) {
    const Letterbox box = Letterbox::fit({320, 480}, {640, 1138});
    // The design area's corners: bottom-left (y up) is the bottom-left pixel of the area.
    EXPECT_EQ(box.toPixels({0, 0}), Vec2(0, 89 + 960));
    EXPECT_EQ(box.toPixels({320, 480}), Vec2(640, 89));
    for (Vec2 p : {Vec2(0, 0), Vec2(160, 240), Vec2(319.5f, 0.25f), Vec2(-10, 500)}) {
        const Vec2 back = box.toPoints(box.toPixels(p));
        EXPECT_FLOAT_EQ(back.x, p.x);
        EXPECT_FLOAT_EQ(back.y, p.y);
    }
    // A bar's pixel lies outside the design area.
    EXPECT_GT(box.toPoints({10, 20}).y, 480.f);
}

}  // namespace
}  // namespace eng
