/*
 * Checks how the director's scene stack behaves when scenes are run, pushed, popped, replaced and
 * ended. A stack call changes the list of scenes at once, while the running scene and its hooks
 * change on the next tick, so the tests look at the stack before frames() and at the hooks after
 * it. Scenes write their hooks to a shared log, where the order of lines shows who leaves, who is
 * cleaned up and who enters. Further tests check that timers, actions and touches follow the
 * running scene, and that physics steps after the scheduler.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CoreTestSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Scheduler.h"
#include "tests/engine/platform/LogCapture.h"

using namespace eng;
using coretest::LoggedScene;
using Lines = std::vector<std::string>;

namespace {

class SceneStackTest : public coretest::CoreTest {
  protected:
    // The scene keeps a pointer to the fixture's log and writes to it even from its destructor.
    // The base TearDown ends the director while the log still exists.
    LoggedScene* scene(const std::string& name) { return LoggedScene::create(name, &log); }
    /// Starts `s` as the first scene and forgets the hooks of getting there.
    void start(Scene* s) {
        director().runWithScene(s);
        frames(1);
        log.clear();
    }

    /// The hook lines so far, without the destruction lines (their order is the pool's).
    Lines hooks() const { return coretest::withoutDestructions(log); }
    // Looks for the line anywhere in the log, since the moment of destruction depends on the
    // release pool.
    bool destroyed(const std::string& name) const {
        return std::find(log.begin(), log.end(), name + ".destroyed") != log.end();
    }

    Lines log;
};

TEST_F(SceneStackTest, StackChangesAtOnceButRunningSceneSwitchesOnNextTick) {
    LoggedScene* a = scene("A");
    director().runWithScene(a);
    EXPECT_EQ(director().getSceneStackSize(), 1u);
    // The scene is on the stack but has not been entered, so there is no running scene until the
    // first tick.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_TRUE(log.empty());

    frames(1);
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_EQ(log, (Lines{"A.enter", "A.enterDone"}));

    log.clear();
    LoggedScene* b = scene("B");
    director().pushScene(b);
    EXPECT_EQ(director().getSceneStack(), (std::vector<Scene*>{a, b}));
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneStackTest, PushExitsTheCoveredSceneWithoutCleanupAndPopEntersItAgain) {
    LoggedScene* a = scene("A");
    start(a);
    LoggedScene* b = scene("B");
    director().pushScene(b);
    frames(1);
    // The covered scene exits without a clean-up line, because it stays on the stack and must be
    // able to return with its timers and listeners intact.
    EXPECT_EQ(log, (Lines{"A.exitStart", "A.exit", "B.enter", "B.enterDone"}));
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_FALSE(a->isRunning());

    log.clear();
    director().popScene();
    EXPECT_EQ(director().getSceneStack(), (std::vector<Scene*>{a}));
    frames(1);
    EXPECT_EQ(hooks(), (Lines{"B.exitStart", "B.exit", "B.cleanup", "A.enter", "A.enterDone"}));
    // The drain at the end of the frame has already freed the popped scene, so `b` must not be
    // used from here on.
    EXPECT_TRUE(destroyed("B"));
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
}

TEST_F(SceneStackTest, ReplaceCleansUpAndReleasesTheOldScene) {
    start(scene("A"));
    LoggedScene* b = scene("B");
    director().replaceScene(b);
    EXPECT_EQ(director().getSceneStack(), (std::vector<Scene*>{b}));
    frames(1);
    // The old scene finishes completely, clean-up included, before the new one enters.
    EXPECT_EQ(hooks(), (Lines{"A.exitStart", "A.exit", "A.cleanup", "B.enter", "B.enterDone"}));
    EXPECT_TRUE(destroyed("A"));
    EXPECT_EQ(director().getRunningScene(), b);
}

TEST_F(SceneStackTest, PopThenReplaceInOneFrameEndsBothOldScenesAndNeverReentersThePlayScene) {
    LoggedScene* play = scene("play");
    start(play);
    director().pushScene(scene("pause"));
    frames(1);
    log.clear();

    LoggedScene* newPlay = scene("newPlay");
    // The stack goes from {play, pause} to {play} and then to {newPlay} before any tick, while
    // "pause" is still the running scene.
    director().popScene();
    director().replaceScene(newPlay);
    EXPECT_EQ(director().getSceneStack(), (std::vector<Scene*>{newPlay}));
    frames(1);

    // "play" already had its exit hooks when it was covered, so it gets its clean-up only.
    // Entering it for a moment between the two calls would restart a scene that is about to go.
    EXPECT_EQ(hooks(), (Lines{"pause.exitStart", "pause.exit", "pause.cleanup", "play.cleanup",
                              "newPlay.enter", "newPlay.enterDone"}));
    EXPECT_TRUE(destroyed("pause"));
    EXPECT_TRUE(destroyed("play"));
    EXPECT_EQ(director().getRunningScene(), newPlay);
    EXPECT_EQ(director().getSceneStackSize(), 1u);
}

TEST_F(SceneStackTest, PushedThenPoppedInOneFrameNeverRuns) {
    LoggedScene* a = scene("A");
    start(a);
    director().pushScene(scene("B"));
    director().popScene();
    frames(1);
    // "B" did not enter, so it has nothing to exit, but it is still cleaned up and freed. "A"
    // hears nothing, as the running scene is the same before and after.
    EXPECT_EQ(hooks(), (Lines{"B.cleanup"}));
    EXPECT_TRUE(destroyed("B"));
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
}

TEST_F(SceneStackTest, TheLastSceneIsNeverPopped) {
    LoggedScene* a = scene("A");
    start(a);
    // Has to exist before the pops, so that it catches the line each refusal logs.
    eng::testing::LogCapture logged;
    director().popScene();
    director().popScene();
    frames(2);
    EXPECT_EQ(logged.lines().size(), 2u);
    EXPECT_EQ(logged.tagged("eng").front(), "eng: popScene refused: the last scene stays");
    EXPECT_TRUE(hooks().empty());
    EXPECT_EQ(director().getSceneStack(), (std::vector<Scene*>{a}));
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_TRUE(director().isAnimating());
    // One frame from start() and two from here: the refused pops do not stop the loop.
    EXPECT_EQ(director().getTotalFrames(), 3u);
}

TEST_F(SceneStackTest, ASecondPopInOneFrameStopsAtTheLastScene) {
    // What a back button pressed twice before its scene has gone asks for.
    LoggedScene* a = scene("A");
    start(a);
    director().pushScene(scene("shop"));
    frames(1);
    log.clear();
    director().popScene();
    // The first pop has already shortened the stack to {A}, so this one is refused although "shop"
    // is still running. "A" then enters once, as after a single pop.
    director().popScene();
    frames(1);
    EXPECT_EQ(hooks(),
              (Lines{"shop.exitStart", "shop.exit", "shop.cleanup", "A.enter", "A.enterDone"}));
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_EQ(director().getSceneStackSize(), 1u);
}

TEST_F(SceneStackTest, CoveredSceneTimersAndActionsPauseAndResumeWhereTheyStopped) {
    LoggedScene* play = scene("play");
    Node* ball = Node::create();
    play->addChild(ball);
    int perFrame = 0;
    int perSecond = 0;
    // An interval of 0 fires on every frame, the other timer once a second. Both are set up before
    // the scene runs and start counting with its first frame.
    ball->schedule([&](float) { ++perFrame; }, 0, "frame");
    ball->schedule([&](float) { ++perSecond; }, 1.0f, "second");
    ball->runAction(MoveTo::create(1.0f, Vec2(60, 0)));
    start(play);  // first frame: entered and advanced by one frame

    frames(29);
    EXPECT_EQ(perFrame, 30);
    // 30 frames of 1/60 s are half of the one second move, so the ball is halfway to 60.
    EXPECT_NEAR(ball->getPositionX(), 30.f, 1e-3f);

    director().pushScene(scene("pause"));
    // None of these frames counts for the ball, not even the first: the switch comes before the
    // timers and actions within a tick.
    frames(100);
    EXPECT_EQ(perFrame, 30);
    EXPECT_EQ(perSecond, 0);
    EXPECT_NEAR(ball->getPositionX(), 30.f, 1e-3f);

    director().popScene();
    // The tick that brings the scene back advances it as well, so these make 30 + 29 = 59 frames,
    // one short of the second. The next frame completes both the timer and the move.
    frames(29);
    EXPECT_EQ(perSecond, 0);
    EXPECT_EQ(ball->getNumberOfRunningActions(), 1);
    frames(1);
    EXPECT_EQ(perFrame, 60);
    EXPECT_EQ(perSecond, 1);
    EXPECT_FLOAT_EQ(ball->getPositionX(), 60.f);
    EXPECT_EQ(ball->getNumberOfRunningActions(), 0);
}

TEST_F(SceneStackTest, TouchesReachOnlyTheRunningScene) {
    LoggedScene* play = scene("play");
    Node* pad = Node::create();
    play->addChild(pad);
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return true;
    };
    // Registered before the scene is on stage. The listener stays registered while the scene is
    // covered and works again on its return without being added anew.
    director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, pad);
    start(play);

    // Sends a full down and up each time, so no claim is left open for the next tap. Only the down
    // is counted.
    auto tap = [&] {
        RefPtr<Touch> t(new Touch(1, Vec2(10, 10)));
        t->release();
        EventTouch down(EventTouch::Phase::Began, t.get());
        director().getEventDispatcher()->dispatchEvent(&down);
        EventTouch up(EventTouch::Phase::Ended, t.get());
        director().getEventDispatcher()->dispatchEvent(&up);
    };
    tap();
    EXPECT_EQ(touches, 1);

    director().pushScene(scene("pause"));
    frames(1);
    tap();
    EXPECT_EQ(touches, 1);

    director().popScene();
    frames(1);
    tap();
    EXPECT_EQ(touches, 2);
}

TEST_F(SceneStackTest, EndExitsAndReleasesEveryScene) {
    start(scene("A"));
    director().pushScene(scene("B"));
    frames(1);
    log.clear();
    // Takes effect without a tick. The fixture's TearDown calls end() again, so a second call on
    // an empty stack has to be harmless.
    director().end();
    eng::ReleasePool::instance().drain();
    EXPECT_EQ(director().getSceneStackSize(), 0u);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    // Only "B" was running, so only it has exit lines. The clean-up then goes from the bottom of
    // the stack to the top.
    EXPECT_EQ(hooks(), (Lines{"B.exitStart", "B.exit", "A.cleanup", "B.cleanup"}));
    EXPECT_TRUE(destroyed("A"));
    EXPECT_TRUE(destroyed("B"));
}

TEST_F(SceneStackTest, ScenesTakeTheVisibleSizeAndStepPhysicsAfterTheScheduler) {
    struct PhysicsScene : Scene {
        // Stores the time step together with whether update has run yet, which turns the order of
        // the two calls into a value to test.
        void stepPhysics(float dt) override { steps.push_back({dt, updated}); }
        void update(float) override { updated = true; }
        bool updated = false;
        std::vector<std::pair<float, bool>> steps;
    };
    auto* s = createNode<PhysicsScene>();
    EXPECT_EQ(s->getContentSize(), director().getVisibleSize());
    s->scheduleUpdate();
    director().runWithScene(s);
    frames(2);
    ASSERT_EQ(s->steps.size(), 2u);
    EXPECT_FLOAT_EQ(s->steps[0].first, coretest::kFrame);
    // Only the first entry proves the order: `updated` is not reset, so it would be true in the
    // second frame either way.
    EXPECT_TRUE(s->steps[0].second);
    EXPECT_EQ(director().getTotalFrames(), 2u);
}

}  // namespace
