// The bot never waits for ever: a volley that does not come home makes it give up within its
// bound of frames and say why (a screen without what it taps: see MissingAssetsTest).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/app/GameView.h"
#include "game/play/GamePlay.h"
#include "game/services/Macros.h"
#include "host/AutoPlayer.h"
#include "host/InputSink.h"
#include "tests/harness/GameHarness.h"
#include "tests/harness/PlaySetUp.h"

namespace {

class AutoPlayerBoundsTest : public ::testing::Test {
  protected:
    void SetUp() override { Macros::getInstance()->reset(); }
    void TearDown() override { Macros::getInstance()->reset(); }

    /// Runs the bot until it finishes or `frames` frames have passed, calling `each` before every
    /// frame; true when it finished.
    template <class F>
    bool playUntilFinished(AutoPlayer& bot, int frames, F each) {
        return game.stepUntil(
            [&] {
                each();
                bot.beforeFrame();
                return bot.finished();
            },
            frames);
    }

    GameHarness game;
};

TEST_F(AutoPlayerBoundsTest, AVolleyThatNeverComesHomeMakesTheBotGiveUpAtItsBound) {
    ASSERT_TRUE(game.launchApp());
    InputSink input(game.engine());
    AutoPlayer bot(game.engine(), input, 0, false);
    bot.setFrameLimits(600, 3600);
    long releasedAt = -1;
    ASSERT_TRUE(playUntilFinished(bot, 3000, [&] {
        // Once the first volley is out, it waits for balls that were never launched.
        const auto plays = game.all<GamePlay>();
        if (releasedAt < 0 && !plays.empty() && plays.front()->state().fireRequested) {
            PlaySetUp::volleyBalls(*plays.front(), 1000);
            releasedAt = game.engine().frames();
        }
    }));
    ASSERT_GE(releasedAt, 0);
    EXPECT_EQ(bot.failure(), "a volley has not come home after 600 frames (game 1, volley 1)");
    // Counted from the release, a few frames before the game reports it.
    EXPECT_LE(game.engine().frames() - releasedAt, 601);
    EXPECT_GE(game.engine().frames() - releasedAt, 590);
}

TEST_F(AutoPlayerBoundsTest, AVolleyLongerThanTheWaitBoundIsNoWaitForTheNextAim) {
    ASSERT_TRUE(game.launchApp());
    InputSink input(game.engine());
    AutoPlayer bot(game.engine(), input, 0, false);
    // The planner lets each board settle before it aims; a long volley before that must not
    // count as waiting for the game to take aim.
    bot.setStrategy(BotStrategy::Planner);
    bot.setFrameLimits(36'000, 200);
    const GameView view(game.director());
    long outSince = -1;
    long longest = 0;
    int volleys = 0;
    game.stepUntil(
        [&] {
            const bool out = view.screen() == GameScreen::Play && !view.mayAim();
            if (out && outSince < 0) {
                outSince = game.engine().frames();
                ++volleys;
            }
            if (!out && outSince >= 0) {
                longest = std::max(longest, game.engine().frames() - outSince);
                outSince = -1;
            }
            bot.beforeFrame();
            return bot.finished() || volleys > 8;
        },
        20'000);
    EXPECT_EQ(bot.failure(), "");
    EXPECT_GT(longest, 200);
}

}  // namespace
