// A volley in the air as rules: a ball slower than half the launch speed is stalled, and the
// balls are called back by themselves only at every second check, when all are below the blocks
// and none rose.

#include <gtest/gtest.h>

#include "game/rules/VolleyRules.h"

namespace {

TEST(VolleyRulesTest, ABallIsStalledOnlyBelowHalfTheLaunchSpeed) {
    const struct {
        float vx, vy;
        float launchSpeed;
        bool stalled;
    } cases[] = {
        {0.f, 0.f, 500.f, true},
        {249.9f, 0.f, 500.f, true},
        // Exactly half is still flying.
        {250.f, 0.f, 500.f, false},
        // The speed counts, not either component: (150, 200) is 250.
        {150.f, -200.f, 500.f, false},
        {149.f, -200.f, 500.f, true},
        // A faster skin stalls at a higher speed.
        {300.f, 0.f, 750.f, true},
        {375.f, 0.f, 750.f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VolleyRules::isStalled(c.vx * c.vx + c.vy * c.vy, c.launchSpeed), c.stalled)
            << "(" << c.vx << ", " << c.vy << ") launched at " << c.launchSpeed;
    }
}

TEST(VolleyRulesTest, TheBallsComeBackByThemselvesAtEverySecondCheckWhenLowAndNotRising) {
    const struct {
        int tick;
        bool below, notRising, recalled;
    } cases[] = {
        {1, true, true, false},   {2, true, true, true},   {3, true, true, false},
        {6, true, true, true},    {2, false, true, false}, {2, true, false, false},
        {4, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VolleyRules::recallsByItself(c.tick, c.below, c.notRising), c.recalled)
            << "check " << c.tick << (c.below ? " below" : " among the blocks")
            << (c.notRising ? " not rising" : " rising");
    }
}

}  // namespace
