// An ad covers the game as a phone's full-screen ad covers the app: the game goes to the
// background under it, frozen on its last frame, and only the ad's own countdown runs until it
// is closed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/StandInAdService.h"
#include "engine/audio/headless/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameOver.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "host/AdOverlay.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"

namespace {

using screens_test::centreOf;

constexpr int kSecond = 60;

class AdFreezeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The app's hooks are what an ad sends to the background and back: the game starts as
        // every host starts it, and each test goes on from the menu to the screen it needs.
        ASSERT_TRUE(game.launchApp());
        ASSERT_TRUE(game.stepUntil(
            [&] { return dynamic_cast<MainMenu*>(game.runningScene()) != nullptr; }, 600));
        Macros::getInstance()->soundOn = true;
        ads = std::make_unique<StandInAdService>(game.engine(), true);
    }
    void TearDown() override {
        ads.reset();
        Macros::getInstance()->reset();
    }

    GamePlay* startPlaying() {
        game.show(GamePlay::createScene());
        return game.all<GamePlay>().at(0);
    }
    // The game is lost: the game-over screen comes up and asks for its interstitial.
    void loseAGame() {
        startPlaying();
        Macros::getInstance()->lastScore = 5;
        game.director().pushScene(GameOver::createScene());
        game.step();
    }
    AdOverlay* shown() const { return ads->shown(); }
    void closeAd() {
        const eng::Rect close = shown()->closeButton();
        game.touchDown({close.midX(), close.midY()});
        game.touchUp({close.midX(), close.midY()});
    }
    void pressContinue() {
        const eng::Vec2 at = centreOf(game.all<eng::MenuItemSprite>().at(0));
        game.touchDown(at);
        game.touchUp(at);
    }
    std::vector<std::string> audioSince(size_t from) {
        std::vector<std::string> out;
        const auto& calls = game.engine().recordedAudio()->calls();
        for (size_t i = from; i < calls.size(); ++i)
            out.push_back(eng::RecordingAudioBackend::describe(calls[i]));
        return out;
    }
    size_t audioMark() { return game.engine().recordedAudio()->calls().size(); }

    GameHarness game;
    std::unique_ptr<StandInAdService> ads;
};

TEST_F(AdFreezeTest, TheGameOverCountdownStandsStillUnderEitherAdAndGoesOnAfter) {
    loseAGame();
    // The interstitial the screen asks for on entering.
    ASSERT_TRUE(game.stepUntil([&] { return shown() != nullptr; }, 120));
    ASSERT_FALSE(shown()->rewarded());
    EXPECT_FALSE(game.director().isAnimating());
    game.step(11 * kSecond);
    EXPECT_TRUE(game.showsText("CONTINUE (10s)"));
    closeAd();
    EXPECT_TRUE(game.director().isAnimating());
    // The game-over screen stopped the music: coming back from the ad does not start it again.
    EXPECT_FALSE(game.musicPlaying());
    game.step(3 * kSecond);
    ASSERT_TRUE(game.showsText("CONTINUE (7s)"));

    // The continue's rewarded ad, left open for longer than the whole offer.
    pressContinue();
    ASSERT_NE(shown(), nullptr);
    ASSERT_TRUE(shown()->rewarded());
    const long framesBefore = game.engine().frames();
    game.step(11 * kSecond);
    // Frames still count, and the ad's own countdown ran in them.
    EXPECT_EQ(game.engine().frames(), framesBefore + 11 * kSecond);
    EXPECT_TRUE(shown()->watched());
    EXPECT_TRUE(game.showsText("CONTINUE (7s)"));
    eng::MenuItemSprite* continueButton = game.all<eng::MenuItemSprite>().at(0);
    EXPECT_TRUE(continueButton->isEnabled());

    closeAd();
    game.step();
    // Watched to the end: the continue is granted and the lost game goes on.
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    EXPECT_TRUE(game.stepUntil([&] { return game.all<GameOver>().empty(); }, 10));
}

TEST_F(AdFreezeTest, TheSkillCountdownStandsStillUnderItsAd) {
    GamePlay* play = startPlaying();
    play->showSkillButton();
    game.step(2 * kSecond);
    ASSERT_EQ(play->state().skillCountdown, 3);

    play->watchGotSkill();
    ASSERT_NE(shown(), nullptr);
    // Longer than the offer has left, shorter than the ad's own countdown.
    game.step(4 * kSecond);
    ASSERT_FALSE(shown()->watched());
    EXPECT_EQ(play->state().skillCountdown, 3);
    EXPECT_NE(game.find("skillMenu"), nullptr);
    EXPECT_EQ(game.labelText("skillTimeLabel"), "kill 3 rows (3)");

    // Closed early: no skill, and the offer counts on from where it stood.
    closeAd();
    game.step(kSecond);
    EXPECT_EQ(game.labelText("skillTimeLabel"), "kill 3 rows (2)");
    EXPECT_NE(game.find("skillMenu"), nullptr);
}

class AdFreezeSoundTest : public AdFreezeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AdFreezeSoundTest, AnAdPausesTheSoundAndItsCloseResumesItOnlyWithTheSoundOn) {
    const bool soundOn = GetParam();
    GamePlay* play = startPlaying();
    Macros::getInstance()->soundOn = soundOn;
    size_t mark = audioMark();
    play->watchGotSkill();
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(audioSince(mark),
              (std::vector<std::string>{"pause-music audio/game_bgm.mp3", "pause-effects"}));
    game.step(kSecond);

    mark = audioMark();
    closeAd();
    const std::vector<std::string> resumed = audioSince(mark);
    if (soundOn) {
        EXPECT_EQ(resumed,
                  (std::vector<std::string>{"resume-music audio/game_bgm.mp3", "resume-effects"}));
    } else {
        EXPECT_TRUE(resumed.empty()) << resumed.front();
    }
    EXPECT_TRUE(game.director().isAnimating());
}

INSTANTIATE_TEST_SUITE_P(Sound, AdFreezeSoundTest, ::testing::Values(true, false));

TEST_F(AdFreezeTest, TheWindowInTheBackgroundStopsTheAdAndItsReturnLeavesTheGameFrozen) {
    GamePlay* play = startPlaying();
    play->watchGotSkill();
    ASSERT_NE(shown(), nullptr);
    game.step(kSecond);
    const int left = shown()->framesLeft();
    const long frames = game.engine().frames();

    game.engine().enterBackground();
    game.step(kSecond);
    EXPECT_EQ(shown()->framesLeft(), left);
    EXPECT_EQ(game.engine().frames(), frames);

    // Back from the window's trip, the ad still covers the game.
    game.engine().enterForeground();
    EXPECT_FALSE(game.director().isAnimating());
    game.step(kSecond);
    EXPECT_EQ(shown()->framesLeft(), left - kSecond);

    closeAd();
    EXPECT_TRUE(game.director().isAnimating());

    // An ad closed while the window is away leaves the game there until the window is back.
    play->watchGotSkill();
    ASSERT_NE(shown(), nullptr);
    game.engine().enterBackground();
    ads.reset();
    EXPECT_FALSE(game.director().isAnimating());
    game.engine().enterForeground();
    EXPECT_TRUE(game.director().isAnimating());
}

}  // namespace
