// The launch and the bounces as rules: the aim window, the launch velocity with its truncated
// distances, the home line and the slow-bounce nudge.

#include <gtest/gtest.h>

#include <cmath>

#include "game/rules/LaunchRules.h"
#include "game/rules/PhysicsRules.h"

namespace {

const eng::Vec2 kStart(160.f, LaunchRules::kBallStartY);

TEST(LaunchRulesTest, TheAimWindowExcludesBothBounds) {
    const std::pair<float, bool> cases[] = {{-30.f, false}, {10.f, false},  {10.0001f, true},
                                            {90.f, true},   {169.9f, true}, {170.f, false},
                                            {180.f, false}};
    for (const auto& [degrees, inside] : cases)
        EXPECT_EQ(LaunchRules::inAimWindow(degrees), inside) << degrees << " degrees";
}

TEST(LaunchRulesTest, TheVelocityHasTheSpeedAndTheTruncatedDirection) {
    const struct {
        eng::Vec2 target;
        int spread;
        double speed;
        float vx, vy;
    } cases[] = {
        {{160.f, 400.f}, 0, 500, 0.f, 500.f},
        // 103.9 and 103.9 truncate to 103 each: exactly diagonal.
        {{263.9f, 223.9f}, 0, 500, 353.553391f, 353.553391f},
        // -0.9 truncates to 0: straight up although the release is a little to the left.
        {{159.1f, 400.f}, 0, 750, 0.f, 750.f},
        // The spread adds to the horizontal distance: (0 + 30, 40) is a 3-4-5 triangle.
        {{160.f, 160.f}, 30, 500, 300.f, 400.f},
        // A release on the start point has no direction: straight up.
        {kStart, 0, 500, 0.f, 500.f},
        // A spread that cancels the distance leaves the vertical one alone.
        {{130.f, 120.f}, 30, 500, 0.f, 0.f},
    };
    for (const auto& c : cases) {
        const eng::Vec2 v = LaunchRules::launchVelocity(kStart, c.target, c.spread, c.speed);
        if (c.vx == 0.f && c.vy == 0.f) {
            // (0, 0) after the spread counts as a release on the start point.
            EXPECT_FLOAT_EQ(v.x, 0.f);
            EXPECT_FLOAT_EQ(v.y, static_cast<float>(c.speed));
            continue;
        }
        EXPECT_NEAR(v.x, c.vx, 1e-3) << c.target.x << ", " << c.target.y;
        EXPECT_NEAR(v.y, c.vy, 1e-3) << c.target.x << ", " << c.target.y;
    }
}

TEST(LaunchRulesTest, ABallIsHomeAtOrBelowTheMarginAboveTheLauncher) {
    EXPECT_TRUE(LaunchRules::isHome(100.f, 90.f));
    EXPECT_TRUE(LaunchRules::isHome(20.f, 90.f));
    EXPECT_FALSE(LaunchRules::isHome(100.01f, 90.f));
}

TEST(PhysicsRulesTest, ASlowBounceIsPushedTheWayItGoes) {
    const std::pair<float, float> cases[] = {
        {0.f, 0.f},     {0.5f, 2.5f},     {39.9f, 41.9f}, {40.f, 40.f},     {300.f, 300.f},
        {-0.5f, -2.5f}, {-39.9f, -41.9f}, {-40.f, -40.f}, {-300.f, -300.f},
    };
    for (const auto& [before, after] : cases)
        EXPECT_FLOAT_EQ(PhysicsRules::bounceSpeedY(before), after) << before;
}

TEST(PhysicsRulesTest, TheBounceRuleGivesTheSameFloatsInMetres) {
    // The planner applies the rule to Box2D's metres; with a power-of-two scale the round trip
    // must not change a bit.
    for (float vy : {0.013f, 0.7f, 1.2499f, -0.03f, -1.2f, 3.f}) {
        const float metres = PhysicsRules::bounceSpeedY(vy * PhysicsRules::kPointsPerMeter) /
                             PhysicsRules::kPointsPerMeter;
        float expected = vy;
        const float limit = PhysicsRules::kSlowBounceLimit / PhysicsRules::kPointsPerMeter;
        const float nudge = PhysicsRules::kSlowBounceNudge / PhysicsRules::kPointsPerMeter;
        if (vy > 0 && vy < limit)
            expected += nudge;
        else if (vy < 0 && vy > -limit)
            expected -= nudge;
        EXPECT_EQ(metres, expected) << vy;
    }
}

}  // namespace
