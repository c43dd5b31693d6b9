// Aiming and launching, driven through touches and frames: the aim window and area, the dotted
// line, the tutorial, and the volley leaving one ball every 0.11 s.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/LaunchRules.h"
#include "game/services/SavedKeys.h"
#include "tests/game/play/PlaySceneFixture.h"
#include "tests/harness/PlaySetUp.h"

namespace {

using play_test::PlaySceneTest;

// Aims and fires with touches and hand-stepped frames, then reads the result from the play scene's
// state, the dotted line and the balls' bodies. SetUp starts a game for each aiming test, while
// the tutorial tests start their own. A release only sets the target and asks for a volley; balls
// leave in later frames, so tests step before counting them. Where nothing may be fired they wait
// 0.25 s, longer than two launch intervals. The line's arithmetic is checked by calling the scene
// directly, without touches.
class AimTest : public PlaySceneTest {
  protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        play = startGame();
    }

    // Null means that no line is shown. It is looked up anew each time, because the line comes and
    // goes with the finger.
    eng::DrawNode* aimLine() { return dynamic_cast<eng::DrawNode*>(game.find("sportLine")); }

    eng::Vec2 velocityOf(eng::Sprite* ball) {
        return dynamic_cast<eng::PhysicsBody*>(ball->getPhysicsBody())->getVelocity();
    }

    // Borrowed from the running game and set again for each test; nothing here frees it.
    GamePlay* play = nullptr;
};

// An angle seen from the aim origin, and whether a release there must draw the line and fire.
struct WindowCase {
    double degrees;
    bool inside;
};

// gtest prints a failing parameter through this operator. It must stay in the namespace of
// WindowCase to be found.
std::ostream& operator<<(std::ostream& out, const WindowCase& c) {
    return out << c.degrees << " degrees";
}

class AimWindowTest : public AimTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(AimWindowTest, LineAndVolleyOnlyStrictlyInsideTenToOneSeventyDegrees) {
    const WindowCase& c = GetParam();
    const eng::Vec2 p = atAngle(play, c.degrees);

    game.touchDown(p);
    game.step();
    const eng::DrawNode* line = aimLine();
    EXPECT_EQ(line != nullptr, c.inside);
    if (line != nullptr) {
        EXPECT_EQ(line->getDotCount(), 20u);
    }

    game.touchUp(p);
    game.stepSeconds(0.25f);
    EXPECT_EQ(aimLine(), nullptr);
    // Line, volley and readyToAim must agree: 10.01 degrees gives a line, a ball and 0, while 10
    // degrees gives no line, no ball and 1.
    EXPECT_EQ(!play->state().balls.empty(), c.inside);
    EXPECT_EQ(play->state().readyToAim, c.inside ? 0 : 1);
}

// A hundredth of a degree separates refused from accepted at both ends. The negative angles lie
// below the origin: without their sign, -30 and -90 would count as 30 and 90 and pass.
INSTANTIATE_TEST_SUITE_P(Angles, AimWindowTest,
                         ::testing::Values(WindowCase{10.0, false}, WindowCase{170.0, false},
                                           WindowCase{10.01, true}, WindowCase{169.99, true},
                                           WindowCase{90.0, true}, WindowCase{5.0, false},
                                           WindowCase{-30.0, false}, WindowCase{-90.0, false}));

TEST_F(AimTest, AimOriginStaysPutWhileTheLauncherHops) {
    // Taken at set-up from the launcher at rest; the launcher then hops 2 points in place.
    const eng::Vec2 origin(play->state().visibleSize.width / 2,
                           90 + play->state().launcher->getContentSize().height / 2);
    // Waits until the launcher is near the top of its hop from 90 to 92, where an origin that
    // moved along would differ most.
    ASSERT_TRUE(game.stepUntil([&] { return play->state().launcher->getPositionY() > 91.8f; }, 60));
    EXPECT_EQ(play->state().aimOrigin, origin);

    // 10.5 degrees from the resting origin would be below 10 from the raised launcher's top.
    const double radians = 10.5 * std::numbers::pi / 180.0;
    // The point is about 98.3 to the side and 18.2 up. Seen from 1.8 points higher it is only 16.4
    // up, or about 9.5 degrees, and the line would vanish.
    const eng::Vec2 lowAim(static_cast<float>(origin.x + 100 * std::cos(radians)),
                           static_cast<float>(origin.y + 100 * std::sin(radians)));
    game.touchDown(lowAim);
    game.step();
    EXPECT_NE(aimLine(), nullptr);
    // One point further out is still about 10.4 degrees from the resting origin, so the line must
    // survive a move as well as a first touch.
    game.touchMove(lowAim + eng::Vec2(1, 0));
    game.step();
    EXPECT_NE(aimLine(), nullptr);
    game.touchUp(lowAim);
    EXPECT_TRUE(play->state().fireRequested);
}

TEST_F(AimTest, TouchesOnTheTopBarNeitherDrawNorFire) {
    const float barBottom =
        play->state().visibleSize.height - play->state().titleBar->getContentSize().height;
    // Only 20 points beside the middle, so the angle is well inside the window and the bar alone
    // decides. Its lower edge already belongs to the bar.
    const eng::Vec2 onBar(play->state().visibleSize.width / 2 + 20, barBottom);
    const eng::Vec2 justBelow(play->state().visibleSize.width / 2 + 20, barBottom - 1);

    game.touchDown(onBar);
    game.step();
    EXPECT_EQ(aimLine(), nullptr);
    game.touchMove(justBelow);
    game.step();
    EXPECT_NE(aimLine(), nullptr);
    // Sliding back onto the bar must take away a line that is already drawn, not just prevent a
    // new one.
    game.touchMove(onBar);
    game.step();
    EXPECT_EQ(aimLine(), nullptr);
    game.touchUp(onBar);
    game.stepSeconds(0.25f);
    EXPECT_TRUE(play->state().balls.empty());
    EXPECT_FALSE(play->state().fireRequested);
}

TEST_F(AimTest, LiftingOutsideAfterAimingInsideRemovesTheLineAndFiresNothing) {
    game.touchDown(atAngle(play, 60));
    game.touchMove(atAngle(play, 80));
    game.step();
    ASSERT_NE(aimLine(), nullptr);
    EXPECT_EQ(aimLine()->getDotCount(), 20u);  // a move redraws instead of adding dots

    game.touchMove(atAngle(play, 5));
    game.step();
    EXPECT_EQ(aimLine(), nullptr);
    game.touchUp(atAngle(play, 5));
    game.stepSeconds(0.25f);
    EXPECT_TRUE(play->state().balls.empty());
    // Still armed and ready, so the player can aim again after a withdrawn shot.
    EXPECT_TRUE(play->state().aimArmed);
    EXPECT_EQ(play->state().readyToAim, 1);
}

TEST_F(AimTest, LineRunsThroughTheFingerToNineTenthsBeyond) {
    const float midX = play->state().visibleSize.width / 2;
    const float y0 = play->state().aimOrigin.y;
    const eng::Vec2 p(midX + 60, y0 + 120);

    // Dot i lies at i tenths of the way to the finger: dot 10 is on it, and dot 19 is 1.9 * 60 =
    // 114 points across and 228 up. Neighbours are 60 / 10 = 6 points apart in x.
    const auto dots = play->aimLinePoints(p, y0);
    EXPECT_NEAR(dots[0].x, midX, 1e-3);
    EXPECT_NEAR(dots[0].y, y0, 0.5);  // intercept of a truncated slope
    EXPECT_NEAR(dots[10].x, p.x, 1e-3);
    EXPECT_NEAR(dots[10].y, p.y, 0.5);
    EXPECT_NEAR(dots[19].x, midX + 1.9f * 60, 1e-3);
    EXPECT_NEAR(dots[19].y, y0 + 1.9f * 120, 1.0);
    for (size_t i = 1; i < dots.size(); ++i) {
        EXPECT_NEAR(dots[i].x - dots[i - 1].x, 6.f, 1e-3);
    }
}

TEST_F(AimTest, FingerLessThanOnePointToTheSideDrawsAVerticalLine) {
    const float midX = play->state().visibleSize.width / 2;
    const float y0 = play->state().aimOrigin.y;
    // All three offsets truncate to 0, also -0.9, which would be -1 if rounded down. The dots then
    // climb in tenths of the height, 200 / 10 = 20 points each.
    for (float offset : {0.f, 0.4f, -0.9f}) {
        const eng::Vec2 p(midX + offset, y0 + 200);
        const auto dots = play->aimLinePoints(p, y0);
        for (size_t i = 0; i < dots.size(); ++i) {
            EXPECT_FLOAT_EQ(dots[i].x, midX) << "offset " << offset << " dot " << i;
            EXPECT_NEAR(dots[i].y, y0 + static_cast<float>(i) * 20.f, 1e-3);
        }
    }
}

TEST_F(AimTest, LineFormulaUsesTheTruncatedHorizontalDistance) {
    float k = 0;
    float b = 0;
    // The slope is 10 / 2 = 5 and the intercept 50 - 500 = -450; the full distance of 2.9 would
    // give a slope of about 3.4.
    play->getLineFormula({100, 50}, {102.9f, 60}, k, b);  // dx truncates to 2
    EXPECT_FLOAT_EQ(k, 5.f);
    EXPECT_FLOAT_EQ(b, 50 - 5.f * 100);
    // With no whole point of distance, 10000 stands in for an infinite slope and avoids a division
    // by zero.
    play->getLineFormula({100, 50}, {99.1f, 60}, k, b);  // dx truncates to 0
    EXPECT_FLOAT_EQ(k, 10000.f);
    EXPECT_FLOAT_EQ(b, 50 - 100 * 10000.f);
}

TEST_F(AimTest, VolleyOfThreeLeavesElevenHundredthsApartCountingDown) {
    // Set before the touch, so that the volley about to be fired has three balls.
    PlaySetUp::ownBallsForNextVolley(*play, 3);
    const eng::Vec2 target = atAngle(play, 70, 150);
    game.touchDown(target);
    game.touchUp(target);

    std::vector<long> launchFrames;
    std::vector<std::string> labelAtLaunch;
    size_t launched = 0;
    long frame = 0;
    for (; frame < 60 && launchFrames.size() < 3; ++frame) {
        game.step();
        // A launch is seen as growth of the ball list. Launches are more than six frames apart, so
        // no frame holds two of them.
        if (play->state().balls.size() > launched) {
            launched = play->state().balls.size();
            launchFrames.push_back(frame);
            labelAtLaunch.push_back(play->state().ballCountLabel->getString());
        }
    }
    ASSERT_EQ(launchFrames.size(), 3u);
    // The label is read in the frame of the launch and still counts the ball that has just left:
    // x3 with one ball out.
    EXPECT_EQ(labelAtLaunch, (std::vector<std::string>{"x3", "x2", "x1"}));
    // 0.11 s is 6.6 frames: each gap is 6 or 7 frames, two gaps 13 or 14.
    for (size_t i = 1; i < 3; ++i) {
        const long gap = launchFrames[i] - launchFrames[i - 1];
        EXPECT_TRUE(gap == 6 || gap == 7) << gap;
    }
    const long span = launchFrames[2] - launchFrames[0];
    EXPECT_TRUE(span == 13 || span == 14) << span;

    // The count reaches x0 and the request ends one interval after the last ball has left, so that
    // time must pass first.
    game.stepSeconds(0.11f);
    EXPECT_EQ(play->state().ballCountLabel->getString(), "x0");
    EXPECT_EQ(play->state().ballsLeft, 0);
    EXPECT_FALSE(play->state().fireRequested);

    eng::Sprite* first = play->state().balls.front();
    EXPECT_EQ(first->getLocalZOrder(), 20);
    EXPECT_FLOAT_EQ(first->getScale(), 0.32f);
    EXPECT_EQ(play->state().ballHeights.size(), 3u);
    // Still the start height, although the first ball has been flying for about 0.3 s.
    EXPECT_FLOAT_EQ(play->state().ballHeights[0], LaunchRules::kBallStartY);
}

TEST_F(AimTest, EachBallStartsAtTheLauncherAimedAtTheReleasePoint) {
    const eng::Vec2 target = atAngle(play, 50, 180);
    game.touchDown(target);
    game.touchUp(target);
    ASSERT_TRUE(game.stepUntil([&] { return !play->state().balls.empty(); }, 10));

    eng::Sprite* ball = play->state().balls.front();
    const eng::Vec2 start(play->state().visibleSize.width / 2, LaunchRules::kBallStartY);
    EXPECT_FLOAT_EQ(play->state().ballHeights.front(), start.y);
    // Both distances lose their fraction before the direction is taken. Distances of 115.7 and
    // 137.9 become 115 and 137, the length is about 178.9, and the velocity about 482 and 574.
    const double dx = std::trunc(target.x - start.x);
    const double dy = std::trunc(target.y - start.y);
    const double len = std::sqrt(dx * dx + dy * dy);
    const eng::Vec2 v = velocityOf(ball);
    EXPECT_NEAR(v.x, dx * 750 / len, 1e-2);  // skin 1 is equipped by every new game
    EXPECT_NEAR(v.y, dy * 750 / len, 1e-2);

    auto* body = dynamic_cast<eng::PhysicsBody*>(ball->getPhysicsBody());
    EXPECT_TRUE(body->isDynamic());
    EXPECT_TRUE(body->isGravityEnabled());
    EXPECT_EQ(body->getCategoryBitmask(), 4u);
    // The ball's own category, 4, isn't in its collision mask, 2, but it is in the contact mask,
    // 15, which has the four lowest bits set.
    EXPECT_EQ(body->getCollisionBitmask(), 2u);
    EXPECT_EQ(body->getContactTestBitmask(), 15u);
    EXPECT_EQ(body->getGroup(), -1);
    // Half the unscaled width; the sprite's scale of 0.32 is not worked into the shape.
    EXPECT_FLOAT_EQ(body->getFirstShape()->getRadius(), ball->getContentSize().width / 2);
}

TEST_F(AimTest, ReleaseOnTheStartPointSendsTheVolleyStraightUp) {
    const eng::Vec2 start(play->state().visibleSize.width / 2, LaunchRules::kBallStartY);
    // The start point must be a permitted target, or the touch below would fire nothing and never
    // reach the case of zero distance.
    ASSERT_TRUE(play->isInAimWindow(start) && play->isInAimArea(start));
    PlaySetUp::ownBallsForNextVolley(*play, 2);

    // Half a point each way truncates to a distance of 0, 0. That has no direction to scale to
    // 750, so straight up must be chosen.
    game.touchDown(start + eng::Vec2(0.5f, 0.5f));
    game.touchUp(start + eng::Vec2(0.5f, 0.5f));
    ASSERT_TRUE(game.stepUntil([&] { return play->state().balls.size() == 2; }, 20));

    // Each ball works from the same target, so the second is checked as well as the first.
    for (eng::Sprite* ball : play->state().balls) {
        const eng::Vec2 v = velocityOf(ball);
        EXPECT_FLOAT_EQ(v.x, 0.f);
        EXPECT_NEAR(v.y, 750.f, 1e-3);
    }
}

TEST_F(AimTest, TouchesDuringAVolleyAreIgnored) {
    game.touchDown(atAngle(play, 60));
    game.touchUp(atAngle(play, 60));
    ASSERT_TRUE(game.stepUntil([&] { return !play->state().balls.empty(); }, 10));
    const eng::Vec2 firstTarget = play->state().aimTarget;

    // A full gesture at angles that would otherwise be accepted, so only the ball in flight can be
    // the reason for refusing it.
    game.touchDown(atAngle(play, 120));
    game.touchMove(atAngle(play, 110));
    game.step();
    EXPECT_EQ(aimLine(), nullptr);
    game.touchUp(atAngle(play, 110));
    game.stepSeconds(0.25f);
    EXPECT_EQ(play->state().aimTarget, firstTarget);
    EXPECT_FALSE(play->state().fireRequested);
    EXPECT_EQ(play->state().balls.size(), 1u);
}

TEST_F(AimTest, ASecondReleaseBeforeTheFirstLaunchOnlyMovesTheTarget) {
    const eng::Vec2 later = atAngle(play, 120);
    game.touchDown(atAngle(play, 60));
    game.touchUp(atAngle(play, 60));
    // No frame has run since the first release, so no ball has left. The later target replaces the
    // first, and the two releases still make one volley of one ball.
    game.touchDown(later);
    game.touchUp(later);
    ASSERT_TRUE(game.stepUntil([&] { return !play->state().balls.empty(); }, 10));
    EXPECT_EQ(play->state().aimTarget, later);
    EXPECT_EQ(play->state().balls.size(), 1u);
}

class TutorialTest : public PlaySceneTest {};

TEST_F(TutorialTest, FirstTouchRemovesTheTutorialEvenOutsideTheWindow) {
    GamePlay* play = startGame();
    ASSERT_NE(game.find("tutorialCircle"), nullptr);
    ASSERT_NE(game.find("tutorialFinger"), nullptr);
    ASSERT_NE(game.find("tutorialText"), nullptr);

    game.tap(atAngle(play, 5));

    // Checked without a step after the tap: the touch itself removes all three nodes, although 5
    // degrees is too low to aim.
    EXPECT_EQ(game.find("tutorialCircle"), nullptr);
    EXPECT_EQ(game.find("tutorialFinger"), nullptr);
    EXPECT_EQ(game.find("tutorialText"), nullptr);
    EXPECT_EQ(game.find("sportLine"), nullptr);
}

TEST_F(TutorialTest, TutorialShowsTheLossRuleAndAnimatesTheFinger) {
    GamePlay* play = startGame();
    const float W = play->state().visibleSize.width;
    const float H = play->state().visibleSize.height;
    auto* text = dynamic_cast<eng::Label*>(game.find("tutorialText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "WHEN A TILE TOUCHES THE GROUND. YOU LOSE.");
    EXPECT_EQ(text->getPosition(), eng::Vec2(W / 2, H / 2 - 100));
    EXPECT_FLOAT_EQ(text->getDimensions().width, W - 50);

    EXPECT_EQ(game.frameName("tutorialCircle"), "fingerDot.png");
    // The space before the dot is part of the frame's name and must be kept.
    EXPECT_EQ(game.frameName("tutorialFinger"), "finger .png");
    eng::Node* finger = game.find("tutorialFinger");
    const float restY = H / 2 - 30;
    EXPECT_NEAR(finger->getPositionY(), restY, 0.5f);  // one frame into its first move
    const float dotHeight = game.find("tutorialCircle")->getContentSize().height;
    // The finger presses 10 points below the lower edge of the dot, which is centred on the
    // screen.
    const float pressY = H / 2 - dotHeight / 2 - 10;
    float farthest = restY;
    for (int frame = 0; frame < 40; ++frame) {
        game.step();
        const float y = finger->getPositionY();
        // Keeps the largest distance from rest in either direction. The 40 frames, about 0.67 s,
        // must include the moment of the press to within 0.1 point.
        if (std::fabs(y - restY) > std::fabs(farthest - restY))
            farthest = y;
    }
    EXPECT_NEAR(farthest, pressY, 0.1f);
    EXPECT_FLOAT_EQ(finger->getPositionX(), W / 2 + 7);
}

}  // namespace
