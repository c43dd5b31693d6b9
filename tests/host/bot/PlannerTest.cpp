// The planning bot's throwaway world and its choice of aim, on small boards built by hand: what a
// flown volley does to blocks and pickups, that a run never leaks into the next, and that the
// chosen aim removes the danger or takes the pickup the board offers.

#include <gtest/gtest.h>

#include <cmath>

#include "host/AimPlanner.h"
#include "host/VolleySimulator.h"

namespace {

// The launch of a 320 x 569 screen with 50-point bars, as the game lays it out with the default
// skin.
GameLaunch screenLaunch() {
    GameLaunch launch;
    launch.point = {160.f, 120.f};
    launch.aimOrigin = {160.f, 120.f};
    launch.minDegrees = 10.f;
    launch.maxDegrees = 170.f;
    launch.speed = 500.f;
    launch.ballRadius = 8.f;
    launch.walls = eng::Rect(0.f, 50.f, 320.f, 469.f);
    launch.homeHeight = 100.f;
    launch.aimTop = 519.f;
    launch.interval = 0.11f;
    return launch;
}

PlanBoard emptyBoard() {
    PlanBoard board;
    board.cellBody = {33.f, 49.f};
    board.launch = screenLaunch();
    return board;
}

PlanCell cell(PlanCell::Kind kind, int value, int row, eng::Vec2 centre) {
    PlanCell c;
    c.kind = kind;
    c.value = value;
    c.row = row;
    c.centre = centre;
    return c;
}

// Straight up from the launcher.
constexpr eng::Vec2 kUp{160.f, 400.f};

TEST(VolleySimulatorTest, BallsWearABlockDownAndPassThroughItOnceItBreaks) {
    struct Case {
        int balls;
        int damage;
        int value;
        int hits;
        bool allHome;
    };
    // A ball straight up meets the block, drops home; once the block is gone the next ball flies
    // on to the top wall and back.
    const Case cases[] = {
        {1, 1, 2, 1, true},
        {2, 1, 2, 2, true},
        {3, 1, 2, 2, true},
        {2, 2, 2, 1, true},
    };
    for (const Case& c : cases) {
        PlanBoard board = emptyBoard();
        board.balls = c.balls;
        board.damagePerHit = c.damage;
        board.cells.push_back(cell(PlanCell::Kind::Number, c.value, 3, {160.f, 300.f}));
        VolleySimulator::Settings settings;
        settings.simulatedBalls = c.balls;
        settings.maxSeconds = 6.f;
        VolleySimulator sim(board, settings);
        const VolleySimulator::Outcome out = sim.run(kUp);
        EXPECT_EQ(out.hits[0], c.hits) << c.balls << " balls, damage " << c.damage;
        EXPECT_EQ(out.ballsFlown, c.balls);
        EXPECT_EQ(out.ballsHome == out.ballsFlown, c.allHome) << c.balls << " balls";
    }
}

TEST(VolleySimulatorTest, APickupIsCollectedOnceAndNeverBouncesABall) {
    PlanBoard board = emptyBoard();
    board.balls = 2;
    board.cells.push_back(cell(PlanCell::Kind::ExtraBall, 1, 3, {160.f, 300.f}));
    board.cells.push_back(cell(PlanCell::Kind::Coin, 1, 5, {160.f, 400.f}));
    VolleySimulator::Settings settings;
    settings.maxSeconds = 6.f;
    VolleySimulator sim(board, settings);
    const VolleySimulator::Outcome out = sim.run(kUp);
    EXPECT_TRUE(out.collected[0]);
    EXPECT_TRUE(out.collected[1]);
    EXPECT_EQ(out.hits[0] + out.hits[1], 0);
    // Through both pickups to the top wall and back: a flight of about 2 x 400 points.
    EXPECT_EQ(out.ballsHome, 2);
    EXPECT_GT(out.steps, int(2 * 380.f / 500.f * settings.stepsPerSecond));
}

TEST(VolleySimulatorTest, EveryRunStartsFromTheBoardAsBuilt) {
    PlanBoard board = emptyBoard();
    board.balls = 3;
    for (int col = 0; col < 5; ++col) {
        board.cells.push_back(
            cell(PlanCell::Kind::Number, 2, 4, {40.f + 60.f * float(col), 330.f}));
    }
    board.cells.push_back(cell(PlanCell::Kind::ExtraBall, 1, 2, {100.f, 230.f}));
    VolleySimulator sim(board, {});
    const eng::Vec2 left{60.f, 330.f};
    const VolleySimulator::Outcome first = sim.run(left);
    sim.run(kUp);
    sim.run({300.f, 200.f});
    const VolleySimulator::Outcome again = sim.run(left);
    EXPECT_EQ(first.hits, again.hits);
    EXPECT_EQ(first.collected, again.collected);
    EXPECT_EQ(first.steps, again.steps);
    EXPECT_EQ(first.ballsHome, again.ballsHome);
}

TEST(VolleySimulatorTest, TheLaunchVelocityFollowsTheGamesArithmetic) {
    PlanBoard board = emptyBoard();
    const eng::Vec2 up = VolleySimulator::launchVelocity(board, kUp, 0);
    EXPECT_FLOAT_EQ(up.x, 0.f);
    EXPECT_FLOAT_EQ(up.y, 500.f);
    // Distances are truncated to whole points before the direction is taken.
    const eng::Vec2 v = VolleySimulator::launchVelocity(board, {263.9f, 223.9f}, 0);
    EXPECT_FLOAT_EQ(v.x, v.y);
    // The scatter adds to the horizontal distance; a release on the start point goes up.
    EXPECT_GT(VolleySimulator::launchVelocity(board, kUp, 49).x, 0.f);
    const eng::Vec2 none = VolleySimulator::launchVelocity(board, board.launch.point, 0);
    EXPECT_FLOAT_EQ(none.y, 500.f);
}

TEST(AimPlannerTest, TargetsStayInsideTheAimWindowAndBelowTheTopBar) {
    const PlanBoard board = emptyBoard();
    for (float degrees : {10.5f, 30.f, 89.f, 90.f, 91.f, 150.f, 169.5f}) {
        const auto target = AimPlanner::targetFor(board, degrees);
        ASSERT_TRUE(target) << degrees;
        EXPECT_LT(target->y, board.launch.aimTop) << degrees;
        EXPECT_GT(target->x, board.launch.walls.minX()) << degrees;
        EXPECT_LT(target->x, board.launch.walls.maxX()) << degrees;
        const float got = float(
            std::atan2(target->y - board.launch.aimOrigin.y, target->x - board.launch.aimOrigin.x) *
            180.0 / 3.14159265358979);
        EXPECT_NEAR(got, degrees, 0.01f);
    }
    for (float degrees : {-20.f, 0.f, 10.f, 170.f, 175.f})
        EXPECT_FALSE(AimPlanner::targetFor(board, degrees)) << degrees;
}

TEST(AimPlannerTest, TheChosenAimBreaksABlockThatWouldLoseTheGame) {
    // One low block off to the side, a row of harmless ones straight ahead.
    for (float x : {40.f, 280.f}) {
        PlanBoard board = emptyBoard();
        board.balls = 1;
        board.cells.push_back(cell(PlanCell::Kind::Number, 1, 0, {x, 160.f}));
        for (int col = 2; col < 5; ++col) {
            board.cells.push_back(
                cell(PlanCell::Kind::Number, 5, 5, {40.f + 40.f * float(col), 420.f}));
        }
        const AimPlanner planner({});
        const auto choice = planner.choose(board);
        ASSERT_TRUE(choice);
        VolleySimulator sim(board, planner.settings().simulation);
        EXPECT_EQ(sim.run(choice->target).hits[0], 1) << "block at x " << x;
    }
}

TEST(AimPlannerTest, OnABoardOfOnlyAPickupTheChosenAimCollectsIt) {
    for (eng::Vec2 at : {eng::Vec2{60.f, 380.f}, eng::Vec2{250.f, 460.f}}) {
        PlanBoard board = emptyBoard();
        board.cells.push_back(cell(PlanCell::Kind::ExtraBall, 1, 4, at));
        const AimPlanner planner({});
        const auto choice = planner.choose(board);
        ASSERT_TRUE(choice);
        VolleySimulator sim(board, planner.settings().simulation);
        EXPECT_TRUE(sim.run(choice->target).collected[0]) << at.x << ", " << at.y;
    }
}

}  // namespace
