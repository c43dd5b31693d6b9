// Ball skins in play: the launcher's resting and firing pictures, the ball picture, the launch
// speed and scatter of the skins, and the second skin's once-per-game bonus.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/physics/PhysicsBody.h"
#include "engine/render/Sprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/LaunchRules.h"
#include "game/services/SavedKeys.h"
#include "tests/game/play/PlaySceneFixture.h"

namespace {

using play_test::PlaySceneTest;

// Skins are selected by writing the saved key after the game has started, because starting a game
// resets that key to the first skin. From there equip() waits for an idle launch tick to apply the
// skin, while launchAt() makes a full touch and stops on the frame the ball appears. Tests can
// then read the ball's picture and velocity before a bounce changes its direction. The
// parameterised launch suite shares this set-up.
class SkinTest : public PlaySceneTest {
  protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        play = startGame();
    }

    void equip(int monsterCurrent) {
        game.store().setInteger(SavedKeys::monsterCurrent, monsterCurrent);
        // One idle launch tick applies it.
        game.stepSeconds(0.12f);
    }

    /// Fires a one-ball volley at `target` and returns the ball on the frame it leaves.
    eng::Sprite* launchAt(eng::Vec2 target) {
        game.touchDown(target);
        game.touchUp(target);
        // The wait is limited to ten steps. If no ball leaves, the function returns null, so
        // callers assert on the result before using it.
        EXPECT_TRUE(game.stepUntil([&] { return !play->state().balls.empty(); }, 10));
        return play->state().balls.empty() ? nullptr : play->state().balls.front();
    }

    // The ball must still have its physics body, so this is for balls in play only.
    static eng::Vec2 velocityOf(eng::Sprite* ball) {
        return dynamic_cast<eng::PhysicsBody*>(ball->getPhysicsBody())->getVelocity();
    }

    GamePlay* play = nullptr;
};

TEST_F(SkinTest, LauncherRestsInTheEquippedSkinAndIgnoresUnknownValues) {
    const std::pair<int, std::string> cases[] = {
        {0, "monster1_down.png"}, {11, "card_1_down.png"}, {12, "card_2_down.png"},
        {13, "card_3_down.png"},  {14, "card_4_down.png"}, {15, "card_5_down.png"},
        {16, "card_6_down.png"},
    };
    for (const auto& [skin, frame] : cases) {
        equip(skin);
        EXPECT_EQ(play->state().launcher->getSpriteFrameName(), frame) << "skin " << skin;
    }
    // The last case left skin 16 equipped, so its picture still showing means that the unknown
    // value changed nothing.
    equip(5);
    EXPECT_EQ(play->state().launcher->getSpriteFrameName(), "card_6_down.png");
}

// The bonus takes the starting single ball to 1 + 2 = 3, in the total as well as in the current
// volley's counts.
TEST_F(SkinTest, SecondSkinGivesTwoBallsOncePerGame) {
    equip(12);
    EXPECT_EQ(play->state().ballTotal, 3);
    EXPECT_EQ(play->state().ballsLeft, 3);
    EXPECT_EQ(play->state().volleyBalls, 3);

    // Neither changing away and back nor equipping the same skin again may pay the bonus a second
    // time; otherwise the total would be 5 or more.
    equip(0);
    equip(12);
    equip(12);
    EXPECT_EQ(play->state().ballTotal, 3);
    EXPECT_EQ(play->state().ballsLeft, 3);

    // Other skins bring no balls.
    equip(13);
    equip(16);
    EXPECT_EQ(play->state().ballTotal, 3);

    // A new game may earn the bonus again.
    play = startGame();
    EXPECT_EQ(play->state().ballTotal, 1);
    equip(12);
    EXPECT_EQ(play->state().ballTotal, 3);
}

struct LaunchCase {
    int skin;
    std::string ball;
    std::string firing;
    float speed;
};

std::ostream& operator<<(std::ostream& out, const LaunchCase& c) {
    return out << "monster_current " << c.skin;
}

class SkinLaunchTest : public SkinTest, public ::testing::WithParamInterface<LaunchCase> {};

// The skin is stored right before the shot without waiting for an idle tick, so the launch itself
// has to use the new value for the ball, the firing picture and the speed.
TEST_P(SkinLaunchTest, BallLauncherAndSpeedFollowTheSkin) {
    const LaunchCase& c = GetParam();
    game.store().setInteger(SavedKeys::monsterCurrent, c.skin);
    eng::Sprite* ball = launchAt(atAngle(play, 75, 150));
    ASSERT_NE(ball, nullptr);

    EXPECT_EQ(ball->getSpriteFrameName(), c.ball);
    EXPECT_EQ(play->state().launcher->getSpriteFrameName(), c.firing);
    EXPECT_EQ(play->state().ballSpeed, static_cast<int>(c.speed));
    const eng::Vec2 v = velocityOf(ball);
    // The aim is slanted, so the speed is the length of the velocity vector and neither component
    // alone.
    EXPECT_NEAR(std::hypot(v.x, v.y), c.speed, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinLaunchTest,
                         ::testing::Values(LaunchCase{0, "bg_ball_1.png", "monster1_up.png", 500},
                                           LaunchCase{11, "ball_card_1.png", "card_1_up.png", 750},
                                           LaunchCase{12, "ball_card_2.png", "card_2_up.png", 500},
                                           LaunchCase{13, "ball_card_3.png", "card_3_up.png", 500},
                                           LaunchCase{14, "ball_card_4.png", "card_4_up.png", 500},
                                           LaunchCase{15, "ball_card_5.png", "card_5_up.png", 500},
                                           LaunchCase{16, "ball_card_6.png", "card_6_up.png", 500},
                                           // Never stored; looks like no skin, not a failure.
                                           LaunchCase{7, "bg_ball_1.png", "monster1_up.png", 500}));

// Aiming straight up gives no sideways speed of its own, so any horizontal velocity comes from the
// scatter.
TEST_F(SkinTest, ThirdSkinScattersEachShotToTheRight) {
    game.store().setInteger(SavedKeys::monsterCurrent, 13);
    const eng::Vec2 straightUp(play->state().visibleSize.width / 2, 320);
    game.scriptRandom({149});  // 149 % 50 = 49 points to the right

    eng::Sprite* ball = launchAt(straightUp);
    ASSERT_NE(ball, nullptr);
    // The expected direction runs from the ball's start to the target moved 49 points right.
    // Scaling it to length 500 keeps the skin's speed: scatter turns the shot but does not make it
    // faster.
    const double dx = 49;
    const double dy = 320 - LaunchRules::kBallStartY;
    const double len = std::sqrt(dx * dx + dy * dy);
    const eng::Vec2 v = velocityOf(ball);
    EXPECT_NEAR(v.x, dx * 500 / len, 1e-2);
    EXPECT_NEAR(v.y, dy * 500 / len, 1e-2);
}

// The launcher rests as soon as no ball is left to launch, not when the ball returns: at 750
// points per second the ball has covered only about 90 points in 0.12 seconds.
TEST_F(SkinTest, LauncherReturnsToRestOnTheFirstIdleTickAfterTheVolley) {
    ASSERT_NE(launchAt(atAngle(play, 80, 150)), nullptr);
    EXPECT_EQ(play->state().launcher->getSpriteFrameName(), "card_1_up.png");
    game.stepSeconds(0.12f);
    EXPECT_EQ(play->state().launcher->getSpriteFrameName(), "card_1_down.png");
}

}  // namespace
