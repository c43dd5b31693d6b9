// A ball that can no longer fly, stopped or inside a numbered block (one grown or slid over it),
// is called back alone and comes home, so the volley ends; balls in flight are left alone.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "tests/game/play/BoardEditing.h"
#include "tests/harness/PlaySetUp.h"

namespace {

using play_test::EditedBoardTest;

struct StallCase {
    std::string name;
    eng::Vec2 offset;  // from the centre of cell (3, 3)
    float degrees;     // direction of flight
    float speed;
};

std::ostream& operator<<(std::ostream& out, const StallCase& c) {
    return out << c.name;
}

class StalledBallTest : public EditedBoardTest, public ::testing::WithParamInterface<StallCase> {
  protected:
    void SetUp() override {
        EditedBoardTest::SetUp();
        startWithEmptyBoard();
    }

    /// A volley of one ball under way, its ball at `p` flying at `degrees` and `speed`.
    eng::Sprite* volleyOfOneAt(eng::Vec2 p, float degrees, float speed) {
        PlaySetUp::volleyLaunched(*play, 1);
        const float radians = degrees * std::numbers::pi_v<float> / 180.f;
        return addBall(p, {speed * std::cos(radians), speed * std::sin(radians)});
    }
};

TEST_P(StalledBallTest, ComesHomeThroughTheBlocksWithoutWearingThemAndTheVolleyEnds) {
    const StallCase& c = GetParam();
    // A full block of rows around the ball: wedged in any direction.
    std::vector<eng::RefPtr<BlockSprite>> blocks;
    for (int row = 2; row <= 4; ++row) {
        for (int col = 2; col <= 4; ++col) blocks.emplace_back(placeNumber(row, col, 50));
    }
    eng::Sprite* ball = volleyOfOneAt(play->positionOfItem(3, 3) + c.offset, c.degrees, c.speed);
    // The first step finds the ball in the blocks, and those contacts count; nothing after.
    game.step();
    const int scoreBefore = play->state().score;
    std::vector<int> valuesBefore;
    for (const auto& block : blocks) valuesBefore.push_back(block->value);

    ASSERT_TRUE(game.stepUntil([&] { return play->state().readyToAim == 1; }, 300))
        << "the ball stayed at " << ball->getPositionX() << ", " << ball->getPositionY();
    EXPECT_EQ(play->state().score, scoreBefore);
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i]->value, valuesBefore[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StalledBallTest,
    ::testing::Values(StallCase{"at the centre, flying up", {0, 0}, 90, 500},
                      StallCase{"at the centre, flying along the row", {0, 0}, 0, 500},
                      StallCase{"off centre, flying at a slant", {10, 5}, 33, 500},
                      StallCase{"near a corner, flying down", {15, 18}, 270, 500},
                      StallCase{"at the centre, at rest", {0, 0}, 0, 0}),
    [](const auto& info) {
        std::string name;
        for (char ch : info.param.name)
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(StalledBallTest, AStoppedBallInTheOpenComesHomeTooButOneInFlightKeepsItsCourse) {
    // Cell (3, 3) is empty: open board on every side.
    eng::Sprite* flying = addBall(play->positionOfItem(3, 1), {300, 400});
    // Held, so it can be asked about once it has come home and left the scene.
    eng::RefPtr<eng::Sprite> stopped(volleyOfOneAt(play->positionOfItem(3, 3), 0, 0));
    PlaySetUp::volleyBalls(*play, 2);

    game.step();
    EXPECT_FALSE(GamePlay::isCalledBack(*bodyOf(flying)));
    EXPECT_NEAR(bodyOf(flying)->getVelocity().x, 300, 0.5f);
    EXPECT_NEAR(bodyOf(flying)->getVelocity().y, 400, 0.5f);
    EXPECT_TRUE(GamePlay::isCalledBack(*bodyOf(stopped.get())));
    EXPECT_TRUE(game.stepUntil([&] { return stopped->getParent() == nullptr; }, 120));
}

}  // namespace
