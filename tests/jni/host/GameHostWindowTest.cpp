// The JNI library's host with a window of its own, without a VM: the window's events that
// pumpEvents turns into the game's touches and keys, and what it tells the app. The dummy video
// driver gives a real (invisible) window; the events are pushed as the window system would send
// them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/JavaBackend.h"
#include "game/play/GamePlay.h"
#include "game/screens/GamePause.h"
#include "jni/GameHost.h"
#include "tests/engine/platform/ScratchDir.h"
#include "tests/harness/SceneLayer.h"

namespace {

const eng::Vec2 kPlayButton{160, 235};
// Above the launcher, inside the board: a touch there aims, its release fires.
const eng::Vec2 kAimPoint{160, 400};

class GameHostWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        GameHost::Options options;
        options.assetDir = TESS_ASSET_DIR;
        options.saveDir = scratch.path();
        options.seed = 3;
        options.window = true;
        options.renderer = "software";
        host = std::make_unique<GameHost>(options, nullptr);
        ASSERT_TRUE(host->ok()) << host->error();
        ASSERT_EQ(host->rendererName(), "software");
        frames(150);  // loading screen, then the menu
        ASSERT_EQ(layerOf<GamePlay>(running()), nullptr);
    }
    void TearDown() override { host.reset(); }

    // Frames as an app's loop runs them, each after the window's events; returns the bits the
    // pumps reported, or-ed.
    int frames(int n) {
        int seen = 0;
        for (int i = 0; i < n; ++i) {
            seen |= host->pumpEvents();
            host->frames(1);
        }
        return seen;
    }
    static void push(SDL_Event event) { SDL_PushEvent(&event); }
    // A mouse event at a design point, as window coordinates of the 405 x 720 window.
    void mouse(Uint32 type, eng::Vec2 design, Uint8 button = SDL_BUTTON_LEFT) {
        const float scale = 405.f / 320.f;
        SDL_Event e{};
        e.type = type;
        const int x = int(design.x * scale);
        const int y = int((569.f - design.y) * scale);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    void click(eng::Vec2 design) {
        mouse(SDL_MOUSEBUTTONDOWN, design);
        mouse(SDL_MOUSEBUTTONUP, design);
    }
    void escape() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_ESCAPE;
        push(e);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        push(e);
    }
    static eng::Scene* running() { return eng::Director::getInstance()->getRunningScene(); }
    static GamePlay* play() { return layerOf<GamePlay>(running()); }
    void startAGame() {
        click(kPlayButton);
        frames(90);
        ASSERT_NE(play(), nullptr);
    }

    eng::testing::ScratchDir scratch;
    std::unique_ptr<GameHost> host;
};

// The app sent the game to the background (an ad's window over it, the focus gone), but the
// window still gets clicks. The click on PLAY used to reach the frozen menu: the game started
// the moment the app came back, though the player had only clicked to bring it back.
TEST_F(GameHostWindowTest, InTheBackgroundAClickPressesNothingAndAsksToComeBack) {
    host->enterBackground();
    click(kPlayButton);
    EXPECT_EQ(frames(1), GameHost::kFocusGained);
    host->enterForeground();
    frames(90);
    EXPECT_EQ(play(), nullptr) << "the click in the background reached the menu";
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackSize(), 1u);
    // Back in the foreground, the next click is the player's.
    click(kPlayButton);
    EXPECT_EQ(frames(90), 0);
    EXPECT_NE(play(), nullptr);
}

// A press, a drag and a release in the background would aim and fire a volley the player never
// saw aimed; Escape would pause a game that stands still already.
TEST_F(GameHostWindowTest, InTheBackgroundNoDragOrKeyReachesAGameInPlay) {
    startAGame();
    auto drag = [this] {
        mouse(SDL_MOUSEBUTTONDOWN, kAimPoint);
        mouse(SDL_MOUSEMOTION, {120, 420});
        mouse(SDL_MOUSEBUTTONUP, {120, 420});
    };
    host->enterBackground();
    drag();
    frames(5);
    host->enterForeground();
    frames(30);
    ASSERT_NE(play(), nullptr);
    EXPECT_TRUE(play()->state().balls.empty()) << "a volley was fired from the background";
    EXPECT_EQ(play()->state().readyToAim, 1);

    host->enterBackground();
    escape();
    frames(5);
    host->enterForeground();
    frames(2);
    EXPECT_EQ(layerOf<GamePause>(running()), nullptr) << "Escape in the background paused";
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackSize(), 1u);

    // The same in the foreground fires, and Escape pauses.
    drag();
    frames(10);
    ASSERT_NE(play(), nullptr);
    EXPECT_FALSE(play()->state().balls.empty());
    escape();
    frames(2);
    EXPECT_NE(layerOf<GamePause>(running()), nullptr);
}

// A touch held when the app goes away is cancelled; its drag and release arrive later and must
// not fire either.
TEST_F(GameHostWindowTest, ATouchHeldWhenTheAppGoesAwayEndsThere) {
    startAGame();
    mouse(SDL_MOUSEBUTTONDOWN, kAimPoint);
    frames(1);
    host->enterBackground();
    mouse(SDL_MOUSEMOTION, {120, 420});
    mouse(SDL_MOUSEBUTTONUP, {120, 420});
    frames(5);
    host->enterForeground();
    frames(30);
    EXPECT_TRUE(play()->state().balls.empty());
    EXPECT_EQ(play()->state().readyToAim, 1);
}

// What one pump reports: the focus changes in their order, the last one counting, with a press
// in the background counted as the focus coming back; keys never count.
TEST_F(GameHostWindowTest, APumpReportsTheLastFocusChangeAPressInTheBackgroundAmongThem) {
    enum Event { kLost, kGained, kPress, kRightPress, kRelease, kEscape, kQuitEvent };
    struct Case {
        const char* what;
        bool background;
        std::vector<Event> events;
        int expected;
    };
    const Case cases[] = {
        {"a click in the foreground", false, {kPress, kRelease}, 0},
        {"the focus lost", false, {kLost}, GameHost::kFocusLost},
        {"lost, then regained", false, {kLost, kGained}, GameHost::kFocusGained},
        {"regained, then lost", false, {kGained, kLost}, GameHost::kFocusLost},
        {"a click in the background", true, {kPress, kRelease}, GameHost::kFocusGained},
        {"any button's click in the background", true, {kRightPress}, GameHost::kFocusGained},
        {"a release alone in the background", true, {kRelease}, 0},
        {"Escape in the background", true, {kEscape}, 0},
        {"lost, then a click in the background", true, {kLost, kPress}, GameHost::kFocusGained},
        {"a click in the background, then lost", true, {kPress, kLost}, GameHost::kFocusLost},
        {"a click in the background and the window closed",
         true,
         {kPress, kQuitEvent},
         GameHost::kFocusGained | GameHost::kQuit},
    };
    for (const Case& c : cases) {
        if (c.background)
            host->enterBackground();
        const eng::Vec2 away{300, 40};  // no button there
        for (Event e : c.events) {
            switch (e) {
                case kLost:
                    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                    break;
                case kGained:
                    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                    break;
                case kPress:
                    mouse(SDL_MOUSEBUTTONDOWN, away);
                    break;
                case kRightPress:
                    mouse(SDL_MOUSEBUTTONDOWN, away, SDL_BUTTON_RIGHT);
                    break;
                case kRelease:
                    mouse(SDL_MOUSEBUTTONUP, away);
                    break;
                case kEscape:
                    escape();
                    break;
                case kQuitEvent: {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    push(quit);
                    break;
                }
            }
        }
        EXPECT_EQ(host->pumpEvents(), c.expected) << c.what;
        host->enterForeground();
        host->frames(1);
    }
}

}  // namespace
