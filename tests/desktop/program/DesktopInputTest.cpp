// The window's events reach the game the way a phone's would: clicks are touches, Escape is the
// pause button, losing focus sends the app to the background.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "desktop/DesktopInput.h"
#include "desktop/StandInAdService.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/device/SdlWindowDevice.h"
#include "engine/platform/FolderAssetSource.h"
#include "engine/render/Label.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/app/AppEntry.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameOver.h"
#include "game/screens/GamePause.h"
#include "game/services/AssetNames.h"
#include "game/services/Macros.h"
#include "game/services/RewardKind.h"
#include "host/AdOverlay.h"
#include "host/FramePacer.h"
#include "host/Game.h"
#include "host/InputSink.h"
#include "tests/desktop/ProgramRunner.h"
#include "tests/harness/SceneLayer.h"

namespace {

class DesktopInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The dummy video driver gives a real (invisible) window, chosen on purpose.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        eng::EngineConfig config = AppEntry::engineConfig();
        config.assetRoot = TESS_ASSET_DIR;
        config.headless = false;
        config.audio = false;
        config.renderEveryFrame = false;
        config.seed = 3;
        engine = std::make_unique<eng::Engine>(config);
        ASSERT_TRUE(engine->ok()) << engine->error();
        game = std::make_unique<Game>(*engine);
        std::string why;
        ASSERT_EQ(game->launch(why), Game::Launch::Started) << why;
        sink = std::make_unique<InputSink>(*engine);
        input = std::make_unique<DesktopInput>(*engine, *sink);
        frames(150);  // loading screen, then the menu
    }
    void TearDown() override {
        input.reset();
        sink.reset();
        game.reset();
        engine.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            input->pump();
            engine->frame();
        }
    }
    void push(SDL_Event event) {
        event.window.windowID = SDL_GetWindowID(engine->window()->window());
        SDL_PushEvent(&event);
    }
    // A left click at a design point, as window coordinates of the 405 x 720 window.
    void click(eng::Vec2 design) {
        const float scale = 405.f / 320.f;
        const int x = int(design.x * scale);
        const int y = int((569.f - design.y) * scale);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            push(e);
        }
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    eng::Scene* running() { return engine->director().getRunningScene(); }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<Game> game;
    std::unique_ptr<InputSink> sink;
    std::unique_ptr<DesktopInput> input;
};

TEST_F(DesktopInputTest, AClickOnPlayStartsAGameAndEscapePausesAndResumesIt) {
    ASSERT_EQ(layerOf<GamePlay>(running()), nullptr);
    click({160, 235});
    frames(90);
    ASSERT_NE(layerOf<GamePlay>(running()), nullptr);

    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    push(escape);
    frames(2);
    EXPECT_NE(layerOf<GamePause>(running()), nullptr);
    // A second Escape on the pause screen is its continue.
    push(escape);
    frames(2);
    EXPECT_EQ(engine->director().getSceneStackSize(), 1u);
    EXPECT_NE(layerOf<GamePlay>(running()), nullptr);
}

TEST_F(DesktopInputTest, LosingFocusStopsTheGameUntilItComesBack) {
    const long before = engine->frames();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(30);
    EXPECT_FALSE(engine->director().isAnimating());
    EXPECT_EQ(engine->frames(), before);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(30);
    EXPECT_TRUE(engine->director().isAnimating());
    EXPECT_GT(engine->frames(), before);
}

TEST_F(DesktopInputTest, F11FillsTheScreenAndComesBackWithoutTouchingTheGame) {
    eng::SdlWindowDevice* window = engine->window();
    const long before = engine->frames();
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    push(f11);
    frames(1);
    EXPECT_TRUE(window->fullscreen());
    // Held down, the key repeats; only a fresh press switches back.
    f11.key.repeat = 1;
    push(f11);
    frames(1);
    EXPECT_TRUE(window->fullscreen());
    f11.key.repeat = 0;
    push(f11);
    frames(1);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(engine->frames(), before + 3);
    EXPECT_EQ(engine->director().getSceneStackSize(), 1u);
}

// Below about 200 x 356 the game's smallest text is no longer readable; 120 x 120 used to be
// accepted.
TEST_F(DesktopInputTest, TheWindowKeepsASizeItsTextReadsAt) {
    SDL_Window* window = engine->window()->window();
    int minW = 0, minH = 0;
    SDL_GetWindowMinimumSize(window, &minW, &minH);
    EXPECT_EQ(minW, 200);
    EXPECT_EQ(minH, 356);
    SDL_SetWindowSize(window, 120, 120);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_GE(w, 200);
    EXPECT_GE(h, 356);
}

TEST_F(DesktopInputTest, TheWindowTakesTheGamesIconAndRefusesAPictureThatDoesNotDecode) {
    eng::SdlWindowDevice* window = engine->window();
    std::string why;
    const auto icon = eng::FolderAssetSource(TESS_ASSET_DIR).read(AssetNames::kWindowIcon, why);
    ASSERT_TRUE(icon.has_value());
    EXPECT_TRUE(window->setIcon(*icon));
    std::vector<uint8_t> truncated(icon->begin(), icon->begin() + icon->size() / 3);
    EXPECT_FALSE(window->setIcon(truncated));
    EXPECT_FALSE(window->setIcon({}));
}

// The game-over screen's offer as it reads ("CONTINUE (7s)"), or "" without one.
std::string continueText(eng::Scene* scene) {
    GameOver* screen = layerOf<GameOver>(scene);
    if (!screen)
        return "";
    for (eng::Node* child : screen->getChildren()) {
        auto* label = dynamic_cast<eng::Label*>(child);
        if (label && label->getString().rfind("CONTINUE", 0) == 0)
            return label->getString();
    }
    return "";
}

// A window still gets clicks without its focus. They must not reach a game the player sees
// frozen: a tap on CONTINUE there asked for an ad that no frame drew, and the next taps went into
// it unseen, while the offer's countdown stood still behind it.
TEST_F(DesktopInputTest, InTheBackgroundAClickBringsTheGameBackAndPressesNothing) {
    StandInAdService ads(*engine, true);
    click({160, 235});
    frames(90);
    ASSERT_NE(layerOf<GamePlay>(running()), nullptr);
    Macros::getInstance()->lastScore = 3;
    engine->director().pushScene(GameOver::createScene());
    frames(2);
    ASSERT_NE(ads.shown(), nullptr) << "the game-over interstitial";
    const eng::Rect close = ads.shown()->closeButton();
    click({close.midX(), close.midY()});
    frames(3 * 60);
    ASSERT_EQ(ads.shown(), nullptr);
    ASSERT_EQ(continueText(running()), "CONTINUE (7s)");

    const eng::Vec2 continueButton(160, 264.5f);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(30);
    click(continueButton);
    frames(1);
    EXPECT_EQ(ads.shown(), nullptr);
    EXPECT_TRUE(engine->director().isAnimating());
    EXPECT_EQ(continueText(running()), "CONTINUE (7s)");
    // Back in the foreground, the next tap is the player's request.
    click(continueButton);
    frames(1);
    ASSERT_NE(ads.shown(), nullptr);
    EXPECT_TRUE(ads.shown()->rewarded());
    EXPECT_FALSE(engine->director().isAnimating());
}

// The game-over offer as a window player meets it: under the interstitial, with clicks, focus
// changes and minimising in any order. Seen in a window, "CONTINUE (10s)" once turned grey about
// 2.7 s after the interstitial closed, and once a tap at "6s" gave no ad and the button went grey.
// The offer is timed in game frames, which run only while the player sees the game, at most one
// per 1/60 s of the wall clock; these tests take each way the countdown could have run early.
class ContinueOfferInAWindow : public DesktopInputTest {
  protected:
    void SetUp() override {
        DesktopInputTest::SetUp();
        ads = std::make_unique<StandInAdService>(*engine, true);
        // As the program does: a closed ad's result comes before the next input.
        sink->beforeEachEvent([this] { ads->reportClosedAd(); });
        click({160, 235});
        frames(90);
        ASSERT_NE(layerOf<GamePlay>(running()), nullptr);
        Macros::getInstance()->lastScore = 3;
        engine->director().pushScene(GameOver::createScene());
    }
    void TearDown() override {
        ads.reset();
        DesktopInputTest::TearDown();
    }
    // One frame as the program runs it, counting the ticks of the game-over screen's clock by
    // whether the player could see the screen when the frame began.
    void frame() {
        input->pump();
        const bool seen = !engine->overlay() && !engine->isWindowAway();
        const uint64_t ticks = engine->director().getTotalFrames();
        engine->frame();
        if (layerOf<GameOver>(running()) && engine->director().getTotalFrames() != ticks)
            ++(seen ? seenTicks : unseenTicks);
    }
    void run(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void press(Uint32 type, eng::Vec2 design) {
        const float scale = 405.f / 320.f;
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(design.x * scale);
        e.button.y = int((569.f - design.y) * scale);
        push(e);
    }
    eng::Vec2 adClose() const {
        const eng::Rect close = ads->shown()->closeButton();
        return {close.midX(), close.midY()};
    }
    eng::MenuItemSprite* continueButton() {
        GameOver* screen = layerOf<GameOver>(running());
        return screen ? findButton(screen) : nullptr;
    }
    // The first button under `node`, depth first: the screen's CONTINUE.
    static eng::MenuItemSprite* findButton(eng::Node* node) {
        for (eng::Node* child : node->getChildren()) {
            if (auto* button = dynamic_cast<eng::MenuItemSprite*>(child))
                return button;
            if (eng::MenuItemSprite* found = findButton(child))
                return found;
        }
        return nullptr;
    }

    const eng::Vec2 continueAt{160, 264.5f};
    std::unique_ptr<StandInAdService> ads;
    long seenTicks = 0;
    long unseenTicks = 0;
};

TEST_F(ContinueOfferInAWindow, TheInterstitialClosedAndContinueTappedInOneFrameGiveTheRewardedAd) {
    run(2);
    ASSERT_NE(ads->shown(), nullptr);
    ASSERT_FALSE(ads->shown()->rewarded());
    run(60);
    // Both clicks wait for the same frame: the close, then the continue on the screen beneath.
    click(adClose());
    click(continueAt);
    frame();
    ASSERT_NE(ads->shown(), nullptr);
    EXPECT_TRUE(ads->shown()->rewarded());
    run(4 * 60);
    EXPECT_EQ(continueText(running()), "CONTINUE (10s)");
    EXPECT_TRUE(continueButton()->isEnabled());
    // A second tap on CONTINUE goes into the ad, not to a second request.
    click(continueAt);
    frame();
    EXPECT_TRUE(ads->shown()->rewarded());
    EXPECT_EQ(unseenTicks, 0);
}

// Every seed is one mix of what a player under a virtual display did: clicks on the ad's close
// button, on CONTINUE and elsewhere, presses and releases in different frames, focus lost and
// regained, the window minimised and restored, ads turned off or left never to end, and results
// of the continue's kind the app's Java side reports (0, -1 and 2 earn nothing).
class ContinueOfferMix : public ContinueOfferInAWindow,
                         public ::testing::WithParamInterface<int> {};

TEST_P(ContinueOfferMix, TheOfferCountsOnlyTheSecondsThePlayerSawItAndGreysOnlyAfterEleven) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(GetParam()));
    auto pick = [&random](int n) { return static_cast<int>(random() % unsigned(n)); };
    run(2);
    for (int step = 0; step < 300 && layerOf<GameOver>(running()); ++step) {
        eng::Vec2 at = continueAt;
        if (ads->shown() && pick(3) > 0) {
            at = adClose();
        } else if (pick(4) == 0) {
            at = {float(pick(320)), float(pick(569))};
        }
        switch (pick(14)) {
            case 0:
                windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                break;
            case 1:
                windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                break;
            case 2:
                windowEvent(SDL_WINDOWEVENT_MINIMIZED);
                break;
            case 3:
                windowEvent(SDL_WINDOWEVENT_RESTORED);
                break;
            case 4:
                press(SDL_MOUSEBUTTONDOWN, at);
                break;
            case 5:
                press(SDL_MOUSEBUTTONUP, at);
                break;
            case 6:
            case 7:
                click(at);
                break;
            case 8:
                ads->setAvailability(pick(4) == 0   ? AdAvailability::None
                                     : pick(4) == 0 ? AdAvailability::NeverEnds
                                                    : AdAvailability::On);
                break;
            case 9: {
                const int earnsNothing[] = {0, -1, 2};
                ads->rewards().post(RewardKind::Continue, earnsNothing[pick(3)]);
                break;
            }
            default:
                break;
        }
        run(pick(40));
        // Covered by an ad or away, the screen's clock stands still.
        ASSERT_EQ(unseenTicks, 0) << "step " << step;
        const std::string text = continueText(running());
        if (text.empty())
            break;
        const long seconds = seenTicks / 60;
        if (seconds <= 10) {
            EXPECT_EQ(text, "CONTINUE (" + std::to_string(10 - seconds) + "s)") << "step " << step;
            EXPECT_TRUE(continueButton()->isEnabled()) << "step " << step;
        } else {
            EXPECT_EQ(text, "CONTINUE") << "step " << step;
            EXPECT_FALSE(continueButton()->isEnabled()) << "step " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ContinueOfferMix, ::testing::Range(1, 25));

// A stalled frame (a slow disk, a stopped process, a driver that blocks) must not be made up for
// by a burst of frames: that would run the offer's seconds faster than the player can see them.
TEST_F(DesktopInputTest, AfterAStalledFrameThePacerKeepsToOneFrameASixtiethOfASecond) {
    using Clock = std::chrono::steady_clock;
    FramePacer pacer;
    pacer.wait(*engine);
    // Six frames' worth of stall.
    SDL_Delay(100);
    const Clock::time_point after = Clock::now();
    for (int i = 0; i < 4; ++i) pacer.wait(*engine);
    // The first wait is late and returns at once; each one after it waits its frame. A pacer
    // catching up would return from all four at once.
    EXPECT_GE(Clock::now() - after, std::chrono::milliseconds(45));
}

}  // namespace

TEST_F(DesktopInputTest, FocusChangesAreRecordedAtTheFrameTheGameStoppedOn) {
    const eng::testing::ScratchDir scratch;
    const std::string file = scratch / "focus.txt";
    InputScript header;
    header.visible = engine->director().getVisibleSize();
    std::string error;
    ASSERT_TRUE(sink->record(file, header, error)) << error;

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 200;
    down.button.y = 200;
    push(down);
    frames(1);
    const long stoppedAt = engine->frames();
    // Losing focus and minimising both say "background"; the game hears it once.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    frames(20);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    sink->finishRecording();

    InputScript back;
    ASSERT_TRUE(InputScript::parse(readAll(file), back, error)) << error;
    std::vector<std::pair<long, InputEvent::Kind>> events;
    for (const InputEvent& e : back.events) events.emplace_back(e.frame, e.kind);
    const long at = stoppedAt;
    // The finger still down is cancelled where it was before the game goes: a phone takes the
    // touch away rather than releasing it.
    EXPECT_EQ(events,
              (std::vector<std::pair<long, InputEvent::Kind>>{{at - 1, InputEvent::Kind::Down},
                                                              {at, InputEvent::Kind::Cancel},
                                                              {at, InputEvent::Kind::Background},
                                                              {at, InputEvent::Kind::Foreground}}));
    EXPECT_EQ(back.endFrame, at + 1);
}
