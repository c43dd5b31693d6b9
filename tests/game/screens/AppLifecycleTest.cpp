/*
 * Drives the application through launch, a trip to the background and back, and a second launch,
 * checking the view setup, the running scene and the audio calls. Macros is a singleton that
 * outlives every harness, so its state is reset around each test. The audio tests note the length
 * of the recorded call list before an event and then compare only the calls added after it. Sound
 * is off when the app launches and on once the menu runs, so a test that needs music has to reach
 * the menu first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/headless/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/screens/GameLoading.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "tests/engine/platform/ScratchDir.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"

using screens_test::press;

namespace {

// Launches like the program and waits for the menu, its fade and its music.
bool launchToMenu(GameHarness& game) {
    if (!game.launchApp())
        return false;
    // The cast succeeds only when MainMenu itself is the running scene; while the fade runs, the
    // transition is the running scene instead. The 600 bounds the wait, so a launch that never
    // gets there gives false.
    const bool menu = game.stepUntil(
        [&] { return dynamic_cast<MainMenu*>(game.runningScene()) != nullptr; }, 600);
    // The result was taken before this wait, so it says the menu was reached, whatever happens in
    // the extra time.
    game.stepSeconds(1.5f);
    return menu;
}

class AppLifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { Macros::getInstance()->reset(); }
    void TearDown() override { Macros::getInstance()->reset(); }

    // ASSERT_TRUE leaves only this helper when it fails; the test body that called it still goes
    // on.
    void reachMenu() { ASSERT_TRUE(launchToMenu(game)); }
    eng::RecordingAudioBackend& recording() { return *game.engine().recordedAudio(); }
    // The audio calls made since `from`, as text.
    std::vector<std::string> audioSince(size_t from) {
        std::vector<std::string> out;
        const auto& calls = recording().calls();
        // `from` is an index into the whole list, so a mark equal to its size yields an empty
        // result.
        for (size_t i = from; i < calls.size(); ++i) {
            out.push_back(eng::RecordingAudioBackend::describe(calls[i]));
        }
        return out;
    }

    // Googletest builds a new fixture object per test, so each test gets its own harness,
    // constructed before SetUp() resets Macros.
    GameHarness game;
};

TEST_F(AppLifecycleTest, LaunchSetsUpTheViewAndRunsTheLoadingScreen) {
    ASSERT_TRUE(game.launchApp());
    eng::Director& director = game.director();
    eng::GLView* view = director.getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "Tessavil");
    EXPECT_EQ(view->getResolutionPolicy(), eng::GLView::ResolutionPolicy::FixedWidth);
    const eng::Size frame = view->getFrameSize();
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 320.f);
    // The width is fixed at 320, so the height is the frame's height in the same scale, rounded
    // up. A 750 x 1334 frame has a scale of 2.34375, and 1334 / 2.34375 = 569.17 gives 570.
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height,
                    std::ceil(frame.height / (frame.width / 320.f)));
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 2.f);
    EXPECT_NE(dynamic_cast<GameLoading*>(game.runningScene()), nullptr);

    const eng::GLContextAttrs attrs = eng::GLView::getGLContextAttrs();
    EXPECT_EQ((std::vector<int>{attrs.red, attrs.green, attrs.blue, attrs.alpha, attrs.depth,
                                attrs.stencil, attrs.multisamplingCount}),
              (std::vector<int>{8, 8, 8, 8, 24, 8, 0}));

    int mainLines = 0;
    for (const std::string& line : game.logLines()) {
        // rfind() with position 0 can match only at the start, which makes this a prefix test.
        if (line.rfind("main: ", 0) == 0)
            ++mainLines;
    }
    EXPECT_EQ(mainLines, 1);
}

TEST_F(AppLifecycleTest, ExistingViewIsKeptAndStillSetUp) {
    eng::GLView* existing = eng::GLView::create("Existing");
    // 640 / 320 is a scale of 2, so the design height expected below is 1280 / 2 = 640.
    existing->setFrameSize(640, 1280);
    game.director().setOpenGLView(existing);

    ASSERT_TRUE(game.launchApp());
    EXPECT_EQ(game.director().getOpenGLView(), existing);
    EXPECT_FLOAT_EQ(existing->getDesignResolutionSize().width, 320.f);
    EXPECT_FLOAT_EQ(existing->getDesignResolutionSize().height, 640.f);
    EXPECT_DOUBLE_EQ(game.director().getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FLOAT_EQ(game.director().getContentScaleFactor(), 2.f);
    EXPECT_NE(dynamic_cast<GameLoading*>(game.runningScene()), nullptr);
}

TEST_F(AppLifecycleTest, BackgroundStopsFramesAndAudioAndForegroundResumesMusicWhereItPaused) {
    reachMenu();
    ASSERT_TRUE(game.musicPlaying());
    const double pausedAt = recording().musicPosition();
    const auto tracksBefore = game.musicPlayed().size();

    game.engine().enterBackground();
    EXPECT_FALSE(game.director().isAnimating());
    EXPECT_FALSE(game.musicPlaying());
    // Time goes by for the audio backend while the app is away. Music that was not really paused
    // would end up 4 seconds past `pausedAt`.
    recording().advance(4.0);

    const size_t mark = recording().calls().size();
    game.engine().enterForeground();
    EXPECT_TRUE(game.director().isAnimating());
    EXPECT_TRUE(game.musicPlaying());
    EXPECT_EQ(audioSince(mark),
              (std::vector<std::string>{"resume-music audio/game_bgm.mp3", "resume-effects"}));
    // An unchanged count shows the track was resumed, not started a second time.
    EXPECT_EQ(game.musicPlayed().size(), tracksBefore);
    EXPECT_NEAR(recording().musicPosition(), pausedAt, 1e-9);
}

TEST_F(AppLifecycleTest, WithSoundSwitchedOffAReturnFromTheBackgroundStaysSilent) {
    reachMenu();
    press(game, game.all<eng::MenuItemSprite>().at(1));  // the sound button: off
    ASSERT_FALSE(Macros::getInstance()->soundOn);

    game.engine().enterBackground();
    // Marked after going to the background, so calls made on the way out are not counted.
    const size_t mark = recording().calls().size();
    game.engine().enterForeground();
    EXPECT_TRUE(game.director().isAnimating());
    EXPECT_FALSE(game.musicPlaying());
    EXPECT_TRUE(audioSince(mark).empty());
}

TEST_F(AppLifecycleTest, ReturnDuringLoadingResumesNothingAndLoadingGoesOn) {
    ASSERT_TRUE(game.launchApp());
    ASSERT_FALSE(Macros::getInstance()->soundOn);

    game.engine().enterBackground();
    const size_t mark = recording().calls().size();
    game.engine().enterForeground();
    EXPECT_TRUE(audioSince(mark).empty());
    EXPECT_TRUE(game.stepUntil(
        [&] { return dynamic_cast<MainMenu*>(game.runningScene()) != nullptr; }, 600));
}

TEST(AppRelaunchTest, SoundSwitchedOffIsOnAgainAtTheNextLaunch) {
    Macros::getInstance()->reset();
    // Declared before the harnesses and so destroyed after them; both launches use this one
    // directory.
    const eng::testing::ScratchDir saveDir;
    GameHarness::Options options;
    options.saveDir = saveDir.path();
    {
        // The inner scope ends the first run completely before the state is reset and the second
        // run begins.
        GameHarness game(options);
        ASSERT_TRUE(launchToMenu(game));
        press(game, game.all<eng::MenuItemSprite>().at(1));  // the sound button: off
        ASSERT_FALSE(Macros::getInstance()->soundOn);
    }
    // A new process starts from the state's start values, on the same saved progress.
    Macros::getInstance()->reset();
    GameHarness next(options);
    ASSERT_TRUE(launchToMenu(next));
    EXPECT_TRUE(Macros::getInstance()->soundOn);
    const auto* sound = next.all<eng::MenuItemSprite>().at(1);
    EXPECT_EQ(static_cast<const eng::Sprite*>(sound->getNormalImage())->getSpriteFrameName(),
              "sound_on.png");
    EXPECT_TRUE(next.musicPlaying());
    // There is no fixture here to clean up, so the test leaves Macros reset for the next one
    // itself.
    Macros::getInstance()->reset();
}

}  // namespace
