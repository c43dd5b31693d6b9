/*
 * Drives the screen that follows a lost game: the score and the best score, the continue offer
 * paid for with an ad, the replay button and the layout in short windows. A test shows a game,
 * then lose() sets the shared last score and pushes the game-over scene on top. The stack stays
 * two scenes deep until an earned continue pops back to the lost game or replay puts a fresh one
 * in its place. Ad requests go to fake Java methods registered by the tests, and the reward comes
 * in separately through jniRewardResult.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/headless/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameOver.h"
#include "game/services/Macros.h"
#include "game/services/RewardResult.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"
#include "tests/harness/PlaySetUp.h"

using screens_test::countOf;
using screens_test::press;

namespace {

const char* const kAdClass = "org/tessavil/game/ADBridge";

class GameOverTest : public screens_test::ScreenTest {
  protected:
    // A game in progress, as the menu's play button leaves it.
    GamePlay* startGame() {
        game.show(GamePlay::createScene());
        return game.all<GamePlay>().front();
    }
    // What a loss does: the score goes to the game-wide state and the screen is pushed.
    void lose(int score) {
        // createScene takes no score, so lastScore is the way it reaches the screen and has to be
        // set before the scene is made.
        Macros::getInstance()->lastScore = score;
        game.director().pushScene(GameOver::createScene());
        // The pushed scene takes over with the next frame; the lookups of buttons and texts below
        // count on it being the running one.
        game.step();
    }
    // Buttons and texts are found by their order in the scene: continue is the first item, replay
    // the second, and the countdown the last label. Adding or moving one of them on the screen
    // means adjusting these indices.
    eng::MenuItemSprite* continueButton() { return game.all<eng::MenuItemSprite>().at(0); }
    eng::MenuItemSprite* replayButton() { return game.all<eng::MenuItemSprite>().at(1); }
    std::string continueText() { return game.labelTexts().back(); }
};

// One start of the best-score test. savedBest counts only when saved is true, and best is what
// both the screen and the store must hold after the loss.
struct BestCase {
    const char* what;
    bool saved;
    int savedBest;
    int lastScore;
    int best;
};

// GoogleTest finds this function by the argument's type and prints the case's name in a failure
// message instead of the bytes of the struct.
void PrintTo(const BestCase& c, std::ostream* out) {
    *out << c.what;
}

class GameOverBest : public GameOverTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(GameOverBest, ShowsScoreAndBestAndWritesTheBestBack) {
    const BestCase& c = GetParam();
    // Without a saved value the key stays absent, which is a different start from a stored 0.
    if (c.saved) {
        game.store().setInteger("bestScore", c.savedBest);
    }
    startGame();
    // The flush leaves a file to remove and nothing waiting to be written. remove() returns false
    // when there is no file, so the assert below covers that too.
    ASSERT_TRUE(game.store().flush());
    // With the file gone, only a fresh write can bring it back.
    const std::string file = game.store().filePath();
    ASSERT_TRUE(std::filesystem::remove(file));
    lose(c.lastScore);

    // The order is score, best, then the two button texts. For LowerScoreKeepsOldBest the saved 50
    // beats the new 7, so the list begins with 7 and 50.
    EXPECT_EQ(game.labelTexts(),
              (std::vector<std::string>{std::to_string(c.lastScore), std::to_string(c.best),
                                        "REPLAY", "CONTINUE (10s)"}));
    ASSERT_TRUE(game.store().flush());
    ASSERT_TRUE(std::filesystem::exists(file));
    // Read through a second store opened on the same directory, so the value comes from the file
    // and not from the memory of the game's own store.
    EXPECT_EQ(eng::KeyValueStore(game.saveDir()).getInteger("bestScore"), c.best);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Scores, GameOverBest,
                         ::testing::Values(BestCase{"NothingSaved", false, 0, 37, 37},
                                           BestCase{"NewBest", true, 20, 37, 37},
                                           BestCase{"LowerScoreKeepsOldBest", true, 50, 7, 50},
                                           BestCase{"EqualScore", true, 12, 12, 12},
                                           BestCase{"ZeroScore", false, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(GameOverTest, ContinueOfferCountsDownAndClosesAfterEleventhTick) {
    int requests = 0;
    // The fake answers true, so no notice appears, and the counter shows whether a press got
    // through to the ad request.
    game.java().registerBool(kAdClass, "requestRewardAD", "(I)Z", [&](int) {
        ++requests;
        return true;
    });
    startGame();
    lose(5);
    EXPECT_EQ(continueText(), "CONTINUE (10s)");

    // Half a second past each tick, so a frame of rounding cannot matter.
    game.stepSeconds(0.5f);
    EXPECT_EQ(continueText(), "CONTINUE (10s)");
    game.stepSeconds(1.0f);
    EXPECT_EQ(continueText(), "CONTINUE (9s)");
    // Now 10.5 seconds in: ten ticks have taken the count from 10 to 0, and the offer is still
    // open. The eleventh tick, at 11 seconds, closes it.
    game.stepSeconds(9.0f);
    EXPECT_EQ(continueText(), "CONTINUE (0s)");
    EXPECT_TRUE(continueButton()->isEnabled());
    press(game, continueButton());
    EXPECT_EQ(requests, 1);

    game.stepSeconds(1.0f);
    EXPECT_EQ(continueText(), "CONTINUE");
    EXPECT_FALSE(continueButton()->isEnabled());
    // The offer has closed, so this press must not raise the request count.
    press(game, continueButton());
    EXPECT_EQ(requests, 1);

    // Later ticks keep the closed state.
    game.stepSeconds(3.0f);
    EXPECT_EQ(continueText(), "CONTINUE");
    EXPECT_FALSE(continueButton()->isEnabled());
}

TEST_F(GameOverTest, ContinueWithoutAdShowsOneNoticePerPressEachFor2Seconds) {
    startGame();
    lose(5);
    // No requestRewardAD is registered in this test, so each press fails to get an ad and must put
    // up a notice of its own.
    for (int i = 0; i < 3; ++i) {
        press(game, continueButton());
    }
    EXPECT_EQ(countOf(game.labelTexts(), "AD is not ready"), 3);
    // This gives a single label, so the place, colour and order are checked on one of the three
    // notices.
    auto notices = game.findIf<eng::Label>(
        [](eng::Label* label) { return label->getString() == "AD is not ready"; });
    ASSERT_NE(notices, nullptr);
    const eng::Size visible = game.director().getVisibleSize();
    EXPECT_FLOAT_EQ(notices->getPositionX(), visible.width / 2);
    EXPECT_FLOAT_EQ(notices->getPositionY(), visible.height / 2);
    EXPECT_EQ(notices->getColor(), (eng::Color3B{255, 127, 0}));
    EXPECT_EQ(notices->getLocalZOrder(), 10);

    // The two checks lie a tenth of a second on either side of the two seconds, so rounding to
    // frames cannot decide the result.
    game.stepSeconds(1.9f);
    EXPECT_EQ(countOf(game.labelTexts(), "AD is not ready"), 3);
    game.stepSeconds(0.2f);
    EXPECT_EQ(countOf(game.labelTexts(), "AD is not ready"), 0);
    // Nothing else changed: still the game-over screen with its open offer.
    EXPECT_EQ(game.director().getSceneStackSize(), 2u);
    EXPECT_TRUE(continueButton()->isEnabled());
}

TEST_F(GameOverTest, ContinueWithAdAsksForKind3AndTheEarnedRewardReturnsToTheLostGame) {
    std::vector<int> kinds;
    game.java().registerBool(kAdClass, "requestRewardAD", "(I)Z", [&](int kind) {
        kinds.push_back(kind);
        return true;
    });
    GamePlay* lost = startGame();
    eng::Scene* lostScene = game.runningScene();
    lose(5);

    press(game, continueButton());
    // The kind asked for here is the one that comes back as the first argument of jniRewardResult
    // below.
    EXPECT_EQ(kinds, std::vector<int>{3});
    EXPECT_EQ(countOf(game.labelTexts(), "AD is not ready"), 0);

    // A reward after the offer has closed still counts.
    game.stepSeconds(12.0f);
    // Twelve seconds have passed and the offer closed at eleven, so the reward must work without
    // an enabled button.
    jniRewardResult(3, 1);
    game.step();
    // Scene and game are compared by address: the lost game itself has to come back, not a new one
    // like it.
    EXPECT_EQ(game.runningScene(), lostScene);
    EXPECT_EQ(game.all<GamePlay>().front(), lost);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
}

// A continue granted when the game-over screen is no longer on top of its game must not pop the
// only game left, nor leave the flag set for the next one.
class LateContinue : public GameOverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LateContinue, FindsNoGameOverScreenAndChangesNothing) {
    const bool replayFirst = GetParam();
    startGame();
    lose(5);
    if (replayFirst) {
        // Replay tapped in the frame the ad closed, before its reward came in.
        const eng::Vec2 at = screens_test::centreOf(replayButton());
        // Touches without a step: the replay is asked for, but its scene change waits for the next
        // frame, so the reward below arrives in between.
        game.touchDown(at);
        game.touchUp(at);
    } else {
        // A second continue ad, asked for in the same frame, watched to the end too.
        jniRewardResult(3, 1);
    }
    // Counted after the first tap or grant, so that a click made by that one is not held against
    // the late reward.
    const long clicks = countOf(game.soundsPlayed(), "audio/click3.mp3");
    jniRewardResult(3, 1);
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click3.mp3"), clicks);
    // One frame for the scene change already asked for, and another in which a flag left set could
    // still act on the game now running.
    game.step(2);

    EXPECT_FALSE(Macros::getInstance()->continueGranted);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    EXPECT_EQ(game.all<GamePlay>().size(), 1u);
    // The director must still be running its frames, which it would not be sure to do with its
    // last scene popped.
    const uint64_t frames = game.director().getTotalFrames();
    game.step();
    EXPECT_EQ(game.director().getTotalFrames(), frames + 1);
}

INSTANTIATE_TEST_SUITE_P(AfterReplayOrAGrant, LateContinue, ::testing::Bool(),
                         [](const auto& info) {
                             return info.param ? "AfterReplay" : "AfterAnEarlierGrant";
                         });

TEST_F(GameOverTest, ContinuePressedInTheFrameOfAReplayAsksForNoAd) {
    std::vector<int> kinds;
    game.java().registerBool(kAdClass, "requestRewardAD", "(I)Z", [&](int kind) {
        kinds.push_back(kind);
        return true;
    });
    startGame();
    lose(5);
    // Both places are looked up before the first touch, so that the two taps follow each other
    // within one frame.
    const eng::Vec2 replay = screens_test::centreOf(replayButton());
    const eng::Vec2 cont = screens_test::centreOf(continueButton());
    game.touchDown(replay);
    game.touchUp(replay);
    // The continue it would pay for has no lost game left to return to.
    game.touchDown(cont);
    game.touchUp(cont);
    game.step();

    // The fake would have granted an ad, so no request and no notice together mean that the press
    // was ignored, not turned down.
    EXPECT_TRUE(kinds.empty());
    EXPECT_EQ(countOf(game.labelTexts(), "AD is not ready"), 0);
    EXPECT_TRUE(oneFreshGame());
}

TEST_F(GameOverTest, EnteringStopsTheMusicAndAsksOnceForAnInterstitial) {
    int interstitials = 0;
    game.java().registerVoid(kAdClass, "requestInterstitial", "()V", [&] { ++interstitials; });
    startGame();
    // The silence after the loss proves something only if there was music before it.
    ASSERT_TRUE(game.musicPlaying());
    lose(5);

    EXPECT_FALSE(game.musicPlaying());
    EXPECT_EQ(interstitials, 1);
    // Several ticks of the countdown pass here, and none of them may ask for another interstitial.
    game.stepSeconds(3.0f);
    EXPECT_EQ(interstitials, 1);
}

TEST_F(GameOverTest, ReplayStartsAFreshGameInPlaceOfTheLostOne) {
    GamePlay* lost = startGame();
    // Makes the lost game differ from a new one; otherwise a game carried over could pass for a
    // fresh start.
    PlaySetUp::score(*lost, 420);
    PlaySetUp::ownBalls(*lost, 9);
    lose(420);

    press(game, replayButton());
    game.step();
    // Replay plays click.mp3 on this screen, whereas the pause screen's replay plays click3.mp3.
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click.mp3"), 1);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    EXPECT_TRUE(oneFreshGame());
}

// A short, wide window: the visible height is the parameter, below the 480 points the screen
// is laid out for.
class GameOverOnAShortScreen : public ::testing::TestWithParam<int> {
  protected:
    // Static because the initialiser of the harness member calls it while the fixture is still
    // being built.
    static GameHarness::Options shortScreen(int height) {
        GameHarness::Options options;
        options.visibleHeight = height;
        return options;
    }
    void SetUp() override {
        // This fixture does not derive from ScreenTest, so it resets the shared state and prepares
        // the screens itself.
        Macros::getInstance()->reset();
        screens_test::prepareScreens(game);
    }
    void TearDown() override { Macros::getInstance()->reset(); }

    // GetParam() can be used this early because GoogleTest sets the parameter before it constructs
    // the fixture.
    GameHarness game{shortScreen(GetParam())};
};

// The box of `node` in design points of the screen.
eng::Rect screenBox(const eng::Node* node) {
    // Two opposite corners are converted and then sorted, so a flipped node still gets a positive
    // size: corners (30, 40) and (10, 90) give a box at (10, 40), 20 wide and 50 high. Two corners
    // do not bound a rotated node, so this suits upright ones only.
    const eng::Size size = node->getContentSize();
    const eng::Vec2 a = node->convertToWorldSpace({0, 0});
    const eng::Vec2 b = node->convertToWorldSpace({size.width, size.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

TEST_P(GameOverOnAShortScreen, ThePanelFitsOnScreenInOnePieceAndItsButtonsStillWork) {
    const eng::Size visible = game.director().getVisibleSize();
    ASSERT_EQ(visible.height, GetParam());
    std::vector<int> kinds;
    game.java().registerBool(kAdClass, "requestRewardAD", "(I)Z", [&](int kind) {
        kinds.push_back(kind);
        return true;
    });
    game.show(GamePlay::createScene());
    Macros::getInstance()->lastScore = 98765;
    game.director().pushScene(GameOver::createScene());
    game.step();

    GameOver* screen = game.all<GameOver>().at(0);
    // Rounding in the scale may leave a part a hair past the edge, never a visible amount.
    const float slack = 0.01f;
    for (const eng::Node* part : game.all<eng::Node>(screen)) {
        // The screen node and its menu are left out of the bounds check. The buttons inside the
        // menu are nodes of their own and are still checked.
        if (part == screen || dynamic_cast<const eng::Menu*>(part) != nullptr) {
            continue;
        }
        const eng::Rect box = screenBox(part);
        EXPECT_GE(box.minY(), -slack) << part->getName();
        EXPECT_LE(box.maxY(), visible.height + slack);
        EXPECT_GE(box.minX(), -slack);
        EXPECT_LE(box.maxX(), visible.width + slack);
    }
    // Moved as one: each text still lies on its button, the score on the panel.
    const auto labelAt = [&](const std::string& text) {
        return game.findIf<eng::Label>([&](eng::Label* l) { return l->getString() == text; });
    };
    const std::vector<eng::MenuItemSprite*> buttons = game.all<eng::MenuItemSprite>(screen);
    ASSERT_EQ(buttons.size(), 2u);
    // The panel is taken to be the first sprite found on the screen, so a sprite placed before it
    // would break this lookup.
    const eng::Sprite* panel = game.all<eng::Sprite>(screen).at(0);
    EXPECT_TRUE(screenBox(buttons[0]).contains(screens_test::centreOf(labelAt("CONTINUE (10s)"))));
    EXPECT_TRUE(screenBox(buttons[1]).contains(screens_test::centreOf(labelAt("REPLAY"))));
    EXPECT_TRUE(screenBox(panel).contains(screens_test::centreOf(labelAt("98765"))));

    // Continue goes first because replay takes the whole screen away, and both buttons with it.
    press(game, buttons[0]);
    EXPECT_EQ(kinds, std::vector<int>{3}) << "continue takes its touch";
    press(game, buttons[1]);
    game.step();
    EXPECT_EQ(game.director().getSceneStackSize(), 1u) << "replay takes its touch";
    EXPECT_EQ(game.all<GamePlay>().size(), 1u);
}

// From a little under the 480 points of the layout (440 is about 92 percent) down to less than
// half of them (200 is about 42 percent).
INSTANTIATE_TEST_SUITE_P(Heights, GameOverOnAShortScreen, ::testing::Values(200, 320, 440),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
