/*
 * Runs fades between scenes frame by frame and checks who is running, who gets which life-cycle
 * hook and what is drawn. Logged scenes write their hooks into one shared list, and the tests
 * clear it once the setup is done so that only the fade's own lines are compared. A 0.5 s fade
 * spans 30 frames: the old scene shows up to the half-way point, where the new one enters, and the
 * old one leaves at the end. Other cases cut the fade short, give it no length or start it without
 * an old scene.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CoreTestSupport.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/TransitionFade.h"

using namespace eng;
using coretest::LoggedScene;
using Lines = std::vector<std::string>;

namespace {

class TransitionFadeTest : public coretest::CoreTest {
  protected:
    /// Runs frames until `line` shows up in the log; returns how many it took (-1: never).
    int framesUntil(const std::string& line, int limit = 120) {
        // The log is searched after each frame, including older entries, so a line that was
        // already there gives 1. Callers need a line that has not been logged yet.
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (std::find(log.begin(), log.end(), line) != log.end())
                return i;
        }
        return -1;
    }

    // Destruction lines go into the same log. Leaving them out lets the order of the hooks be
    // compared exactly, while destruction is checked on its own.
    Lines hooks() const { return coretest::withoutDestructions(log); }

    Lines log;
};

// The frame that carries out the replacement is already the first of the fade. So 14 more reach
// the half-way point at frame 15, and 29 more reach the end at frame 30.
TEST_F(TransitionFadeTest, FadeEndsWithTheNextSceneRunningAndHooksInOrder) {
    LoggedScene* menu = LoggedScene::create("menu", &log);
    director().runWithScene(menu);
    frames(1);
    log.clear();

    LoggedScene* play = LoggedScene::create("play", &log);
    director().replaceScene(TransitionFade::create(0.5f, play));
    frames(1);
    EXPECT_EQ(hooks(), (Lines{"menu.exitStart"}));
    // Events are off for the length of the fade and come back on when it ends.
    EXPECT_FALSE(director().getEventDispatcher()->isEnabled());

    int enteredAt = framesUntil("play.enter");
    EXPECT_EQ(enteredAt, 14);  // the 15th frame of the fade: its half-way point
    // Both scenes run during the second half; the old one gets its exit only when the fade
    // finishes.
    EXPECT_TRUE(menu->isRunning());

    int finishedAt = framesUntil("play.enterDone");
    EXPECT_EQ(enteredAt + finishedAt, 29);  // 30 frames of fade in all
    EXPECT_EQ(hooks(), (Lines{"menu.exitStart", "play.enter", "menu.exit", "menu.cleanup",
                              "play.enterDone"}));
    EXPECT_EQ(director().getRunningScene(), play);
    EXPECT_EQ(director().getSceneStack(), (std::vector<Scene*>{play}));
    EXPECT_TRUE(director().getEventDispatcher()->isEnabled());
    EXPECT_EQ(director().getEventDispatcher()->getSceneGraphRoot(), play);
    EXPECT_NE(std::find(log.begin(), log.end(), "menu.destroyed"), log.end());

    frames(5);
    EXPECT_EQ(director().getRunningScene(), play);
    EXPECT_TRUE(play->isRunning());
}

// Draws after each frame and expects one scene and one veil, never both scenes together. The
// logging nodes make no device calls, so the single recorded call is the veil and its vertex alpha
// tells how dark the picture is.
TEST_F(TransitionFadeTest, DrawsTheOldSceneDarkeningThenTheNewOneBrightening) {
    Lines drawn;
    Scene* menu = Scene::create();
    menu->addChild(coretest::DrawLogNode::create("menu", &drawn));
    director().runWithScene(menu);
    frames(1);
    Scene* play = Scene::create();
    play->addChild(coretest::DrawLogNode::create("play", &drawn));
    director().replaceScene(TransitionFade::create(0.5f, play));

    std::vector<int> alphas;
    Lines shown;
    for (int i = 0; i < 29; ++i) {
        frames(1);
        // Cleared after the step, so the list holds just what the render below draws.
        drawn.clear();
        coretest::RecordingDevice device;
        director().render(device);
        ASSERT_EQ(drawn.size(), 1u);
        shown.push_back(drawn[0]);
        ASSERT_EQ(device.calls.size(), 1u);  // the black veil
        alphas.push_back(device.calls[0].vertices[0].color.a);
    }
    // Frames 1-14 show the menu going darker, 15-29 the play scene getting lighter.
    EXPECT_EQ(std::count(shown.begin(), shown.begin() + 14, "menu"), 14);
    EXPECT_EQ(std::count(shown.begin() + 14, shown.begin() + 29, "play"), 15);
    EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.begin() + 14));
    // If the alpha grows evenly over 15 frames, frame 14 has 255 * 14 / 15 = 238, and frame 29 is
    // back down to 17.
    EXPECT_GT(alphas[13], 230);
    EXPECT_TRUE(std::is_sorted(alphas.begin() + 14, alphas.begin() + 29, std::greater<int>()));
    EXPECT_LT(alphas[28], 25);

    // The 30th frame ends the fade; from then on the new scene is drawn without a veil.
    frames(1);
    drawn.clear();
    coretest::RecordingDevice device;
    director().render(device);
    EXPECT_EQ(drawn, (Lines{"play"}));
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(TransitionFadeTest, ReplacedMidFadeBothScenesLeaveWithIt) {
    LoggedScene* menu = LoggedScene::create("menu", &log);
    director().runWithScene(menu);
    frames(1);
    LoggedScene* play = LoggedScene::create("play", &log);
    director().replaceScene(TransitionFade::create(0.5f, play));
    // Past the half-way point at 15, so both scenes have entered and neither has left.
    frames(20);
    log.clear();

    LoggedScene* other = LoggedScene::create("other", &log);
    director().replaceScene(other);
    frames(1);
    // The menu has no exitStart here because it got that when the fade began. Both scenes exit
    // before either is cleaned up, and the newcomer enters after that.
    EXPECT_EQ(hooks(), (Lines{"menu.exit", "play.exitStart", "play.exit", "menu.cleanup",
                              "play.cleanup", "other.enter", "other.enterDone"}));
    EXPECT_EQ(director().getRunningScene(), other);
    // The fade switched events off, so it has to switch them back on even when it is cut short.
    EXPECT_TRUE(director().getEventDispatcher()->isEnabled());
}

TEST_F(TransitionFadeTest, ShuttingDownMidFadeEndsAndFreesBothScenes) {
    director().runWithScene(LoggedScene::create("menu", &log));
    frames(1);
    director().replaceScene(TransitionFade::create(0.5f, LoggedScene::create("play", &log)));
    frames(20);
    director().end();
    // The pool may still hold references to the scenes, and no further frame runs here, so it is
    // drained by hand before looking for the destroyed lines.
    eng::ReleasePool::instance().drain();
    for (const char* name : {"menu", "play"}) {
        SCOPED_TRACE(name);
        // A std::string, because + cannot join a character pointer and a literal.
        const std::string n = name;
        EXPECT_NE(std::find(log.begin(), log.end(), n + ".exit"), log.end());
        EXPECT_NE(std::find(log.begin(), log.end(), n + ".cleanup"), log.end());
        EXPECT_NE(std::find(log.begin(), log.end(), n + ".destroyed"), log.end());
    }
}

TEST_F(TransitionFadeTest, AZeroLengthFadeSwitchesAtOnce) {
    director().runWithScene(Scene::create());
    frames(1);
    Scene* next = Scene::create();
    director().replaceScene(TransitionFade::create(0, next));
    frames(1);
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
    // Without a scene to fade to there is no transition; create returns null.
    EXPECT_EQ(TransitionFade::create(1.f, nullptr), nullptr);
}

TEST_F(TransitionFadeTest, TheFirstSceneCanFadeInFromBlack) {
    LoggedScene* first = LoggedScene::create("first", &log);
    director().runWithScene(TransitionFade::create(0.5f, first));
    // The fade takes 30 frames, which leaves one to spare. With no old scene, the log holds
    // nothing but the new scene's own two hooks.
    frames(31);
    EXPECT_EQ(hooks(), (Lines{"first.enter", "first.enterDone"}));
    EXPECT_EQ(director().getRunningScene(), first);
}

}  // namespace
