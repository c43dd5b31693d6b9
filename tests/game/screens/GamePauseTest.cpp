/*
 * Checks the pause screen, a scene pushed over the running game: continue pops it and the same
 * game goes on, while replay leaves one fresh game instead. PlayingGameTest starts a game and
 * keeps pointers to it and its scene, so that a test can tell whether the old game came back;
 * GamePauseTest then gives it a score and pauses it. The volley test starts from the unpaused game
 * and compares snapshots taken before and during the pause.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/screens/GamePause.h"
#include "game/services/Macros.h"
#include "game/services/RewardResult.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"
#include "tests/harness/PlaySetUp.h"

using screens_test::centreOf;
using screens_test::countOf;
using screens_test::press;

namespace {

// A game in progress, not yet paused.
class PlayingGameTest : public screens_test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        game.show(GamePlay::createScene());
        playing = game.all<GamePlay>().front();
        playScene = game.runningScene();
    }

    // What the pause button does.
    void pause() {
        game.director().pushScene(GamePause::createScene());
        game.step();
    }
    eng::MenuItemSprite* continueButton() { return game.all<eng::MenuItemSprite>().at(0); }
    eng::MenuItemSprite* replayButton() { return game.all<eng::MenuItemSprite>().at(1); }

    // Borrowed pointers: the scenes belong to the director, and a replay ends this game, so they
    // must not be followed after one.
    GamePlay* playing = nullptr;
    eng::Scene* playScene = nullptr;
};

class GamePauseTest : public PlayingGameTest {
  protected:
    void SetUp() override {
        PlayingGameTest::SetUp();
        // The score marks this game, so that a new one brought up by continue would give itself
        // away.
        PlaySetUp::score(*playing, 77);
        pause();
    }
};

TEST_F(GamePauseTest, ShowsBothButtonTexts) {
    // The texts come in the opposite order to the buttons, where continue is the first.
    EXPECT_EQ(game.labelTexts(), (std::vector<std::string>{"REPLAY", "CONTINUE"}));
}

TEST_F(GamePauseTest, ContinueReturnsToTheSameGame) {
    press(game, continueButton());
    game.step();
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click3.mp3"), 1);
    EXPECT_EQ(game.runningScene(), playScene);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    EXPECT_EQ(game.all<GamePlay>().front(), playing);
    EXPECT_EQ(playing->state().score, 77);
}

TEST_F(GamePauseTest, SecondContinuePressInTheSameFramePopsNothingMore) {
    // Looked up once, with no step between the taps, so the second tap arrives while the pop asked
    // for by the first is still pending.
    const eng::Vec2 at = centreOf(continueButton());
    game.touchDown(at);
    game.touchUp(at);
    game.touchDown(at);
    game.touchUp(at);
    // The second frame gives a wrongly queued pop time to act; it would take away the only game
    // left.
    game.step(2);
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click3.mp3"), 1);
    EXPECT_EQ(game.runningScene(), playScene);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
}

TEST_F(GamePauseTest, ReplayStartsAFreshGameAndLeavesTheMusicRunning) {
    ASSERT_TRUE(game.musicPlaying());
    // Music that was stopped and started again would still be playing afterwards, but it would add
    // an entry to this list.
    const auto tracksBefore = game.musicPlayed().size();

    press(game, replayButton());
    game.step();
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click3.mp3"), 1);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    EXPECT_TRUE(oneFreshGame());
    EXPECT_TRUE(game.musicPlaying());
    EXPECT_EQ(game.musicPlayed().size(), tracksBefore);
}

// Where every ball is and how fast it goes, and where every cell is.
struct Snapshot {
    std::vector<eng::Vec2> balls;
    std::vector<eng::Vec2> velocities;
    std::vector<eng::Vec2> cells;
    int ballsLeft = 0;
    int score = 0;
};

// Copies numbers, not pointers, so a snapshot stays as it was while the game moves on. Empty
// places in the matrix are null and are skipped.
Snapshot snapshotOf(const GamePlay* play) {
    Snapshot s;
    for (eng::Sprite* ball : play->state().balls) {
        s.balls.push_back(ball->getPosition());
        s.velocities.push_back(
            dynamic_cast<eng::PhysicsBody*>(ball->getPhysicsBody())->getVelocity());
    }
    for (const BlockSprite* cell : play->state().blockMatrix) {
        if (cell != nullptr) {
            s.cells.push_back(cell->getPosition());
        }
    }
    s.ballsLeft = play->state().ballsLeft;
    s.score = play->state().score;
    return s;
}

TEST_F(PlayingGameTest, ContinueResumesAVolleyInFlightExactlyWhereItStopped) {
    game.stepSeconds(2.1f);  // past the start-up pause: the balls move from now on
    // With three balls the pause can fall between launches, so both the flight and the launch
    // timer have to stop and go on.
    PlaySetUp::ownBallsForNextVolley(*playing, 3);
    // 40 to the right and 150 up is an angle of about 75 degrees, well inside the aim window.
    const eng::Vec2 target(playing->state().aimOrigin.x + 40, playing->state().aimOrigin.y + 150);
    game.touchDown(target);
    game.touchUp(target);
    // One ball out and climbing, two still waiting for the launch timer.
    ASSERT_TRUE(game.stepUntil([&] { return playing->state().balls.size() == 1; }, 10));
    game.step(3);
    const Snapshot before = snapshotOf(playing);
    ASSERT_EQ(before.ballsLeft, 2);

    pause();
    // Long enough for the waiting balls to launch if the game went on running under the pause.
    game.stepSeconds(3.0f);
    const Snapshot paused = snapshotOf(playing);
    // Compared exactly, with no tolerance: not even one physics step may have run.
    EXPECT_EQ(paused.balls, before.balls);
    EXPECT_EQ(paused.velocities, before.velocities);
    EXPECT_EQ(paused.cells, before.cells);
    EXPECT_EQ(paused.ballsLeft, 2);
    EXPECT_EQ(paused.score, before.score);

    press(game, continueButton());
    game.step();
    ASSERT_EQ(game.runningScene(), playScene);
    // The ball goes on from where it stood, at its old speed, and the launch timer goes on.
    ASSERT_FALSE(playing->state().balls.empty());
    const eng::Vec2 moved = playing->state().balls.front()->getPosition() - before.balls.front();
    // Speed / 60 is the way covered in one frame, so the bound is three frames of flight: at 500
    // points a second, 3 * 500 / 60 = 25 points.
    EXPECT_LT(moved.length(), 3 * before.velocities.front().length() / 60);
    ASSERT_TRUE(game.stepUntil([&] { return playing->state().balls.size() == 3; }, 20));
    EXPECT_EQ(playing->state().ballsLeft, 0);
}

TEST_F(GamePauseTest, AfterContinueAnEarnedSkillStillReachesTheGame) {
    press(game, continueButton());
    game.step();
    ASSERT_EQ(game.runningScene(), playScene);

    // This reward is for the game in play, which was covered by the pause screen and must still
    // receive it. The sound is the sign that it arrived.
    jniRewardResult(2, 1);
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/three_clear.mp3"), 1);
}

}  // namespace
