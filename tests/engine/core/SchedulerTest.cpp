/*
 * Steps schedulers with a fixed frame time and checks which callbacks fire, in what order and on
 * which frame. The SchedulerTest cases each drive a scheduler of their own through SchedulerRun,
 * so no timer carries over from one case to the next. The NodeTimerTest cases go through the
 * director and a running scene instead, where timers also stop and start as nodes leave and enter
 * the stage. Callbacks report by writing to locals captured by reference, so those locals must
 * outlive the frames being run. Expected values are worked out in frames: 60 make one second, so a
 * 0.25 s delay ends on frame 15.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Scheduler.h"

using namespace eng;

namespace {

constexpr float kFrame = coretest::kFrame;

/// A scheduler of its own, stepped in 1/60 s frames.
struct SchedulerRun {
    // The RefPtr takes a reference of its own, so the one that came with `new` is given back here;
    // without the release the scheduler would outlive the run.
    SchedulerRun() : scheduler(new Scheduler()) { scheduler->release(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scheduler->update(kFrame);
    }
    RefPtr<Scheduler> scheduler;
    int target = 0;  // any address serves as a target
};

// A 0.11 s period is first passed on frame 7 (0.1167 s). Dropping the excess each time would cost
// seven frames per fire, and 60 / 7 gives eight; keeping it puts the ninth fire at 0.99 s, just
// inside the 60 frames.
TEST(SchedulerTest, IntervalTimersCarryTheRemainderBetweenFires) {
    SchedulerRun run;
    std::vector<float> args;
    run.scheduler->schedule([&](float dt) { args.push_back(dt); }, &run.target, 0.11f, false,
                            "launch");
    run.frames(60);
    // 1 s holds nine 0.11 s periods; resetting instead of carrying would give eight.
    ASSERT_EQ(args.size(), 9u);
    // The callback is handed the timer's interval, not the 0.1167 s that had really passed by the
    // frame it fired on.
    EXPECT_FLOAT_EQ(args[0], 0.11f);
}

TEST(SchedulerTest, RepeatAndDelayGiveThatManyCallsAtTheRightFrames) {
    struct Case {
        const char* name;
        float interval;
        // Counts the calls after the first, so 2 means three calls and 0 means one.
        unsigned repeat;
        // When not zero, the first call comes as the delay ends, with no interval added: 1.0 s and
        // then 0.5 s steps give frames 60, 90 and 120. With no delay the first call waits one
        // interval, as the once-per-second case shows.
        float delay;
        std::vector<int> expectedFrames;
    };
    const Case cases[] = {
        {"one shot after delay", 0, 0, 0.5f, {30}},
        {"delay then interval, three in all", 0.5f, 2, 1.0f, {60, 90, 120}},
        {"every frame, twice", 0, 1, 0, {1, 2}},
        {"once per second for ever", 1.0f, Scheduler::kRepeatForever, 0, {60, 120, 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SchedulerRun run;
        std::vector<int> fired;
        int frame = 0;
        run.scheduler->schedule([&](float) { fired.push_back(frame); }, &run.target, c.interval,
                                c.repeat, c.delay, false, "t");
        // Assigns the outer `frame` rather than declaring a new one, because the callback holds a
        // reference to it and records the frame in progress.
        for (frame = 1; frame <= 180; ++frame) run.frames(1);
        EXPECT_EQ(fired, c.expectedFrames);
        // A timer that has used up its calls is dropped by the scheduler itself, so its key is no
        // longer found; the endless one is still there after 180 frames.
        EXPECT_EQ(run.scheduler->isScheduled("t", &run.target),
                  c.repeat == Scheduler::kRepeatForever);
    }
}

// Lower priorities run first, and equal ones in the order they were added. The calls are made in a
// different order from the expected one, so plain insertion order could not pass.
TEST(SchedulerTest, UpdatesRunByPriorityThenTimersThenMainThreadFunctions) {
    SchedulerRun run;
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0, d = 0;
    run.scheduler->schedule([&](float) { order.push_back("timer"); }, &a, 0, false, "t");
    run.scheduler->performFunctionInMainThread([&] { order.push_back("queued"); });
    run.scheduler->scheduleUpdate(&b, 5, false, [&](float) { order.push_back("p5"); });
    run.scheduler->scheduleUpdate(&c, -1, false, [&](float) { order.push_back("p-1"); });
    run.scheduler->scheduleUpdate(&d, 5, false, [&](float) { order.push_back("p5 later"); });
    // `a` already has the timer "t"; an update callback is kept apart from a target's timers, so
    // both run in the same frame.
    run.scheduler->scheduleUpdate(&a, Scheduler::kPrioritySystem, false,
                                  [&](float) { order.push_back("system"); });
    run.frames(1);
    EXPECT_EQ(order,
              (std::vector<std::string>{"system", "p-1", "p5", "p5 later", "timer", "queued"}));
}

TEST(SchedulerTest, PausedTargetsNeitherRunNorAccumulateTime) {
    SchedulerRun run;
    int fires = 0, updates = 0;
    run.scheduler->schedule([&](float) { ++fires; }, &run.target, 1.0f, false, "t");
    run.scheduler->scheduleUpdate(&run.target, 0, false, [&](float) { ++updates; });
    run.frames(50);
    run.scheduler->pauseTarget(&run.target);
    EXPECT_TRUE(run.scheduler->isTargetPaused(&run.target));
    run.frames(100);
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(updates, 50);
    run.scheduler->resumeTarget(&run.target);
    // Brings the unpaused time to 59 frames, one short of the 1 s interval. Had the 100 paused
    // frames counted, the timer would have fired by now.
    run.frames(9);
    EXPECT_EQ(fires, 0);
    run.frames(1);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(updates, 60);
}

TEST(SchedulerTest, NewTargetsStartInTheGivenPauseStateKnownOnesKeepTheirs) {
    SchedulerRun run;
    int fires = 0;
    run.scheduler->schedule([&](float) { ++fires; }, &run.target, 0, true, "a");
    run.frames(2);
    EXPECT_EQ(fires, 0);
    // The target is already known and paused, so the `false` passed here does not wake it; "b"
    // waits along with "a" until resumeTarget, and then both fire in one frame.
    run.scheduler->schedule([&](float) { ++fires; }, &run.target, 0, false, "b");
    run.frames(2);
    EXPECT_EQ(fires, 0);
    run.scheduler->resumeTarget(&run.target);
    run.frames(1);
    EXPECT_EQ(fires, 2);
}

TEST(SchedulerTest, CallbacksMayUnscheduleOrRescheduleThemselvesAndOthers) {
    SchedulerRun run;
    int a = 0, b = 0;
    int selfCalls = 0, otherCalls = 0, replacedCalls = 0;
    run.scheduler->schedule(
        [&](float) {
            ++selfCalls;
            run.scheduler->unschedule("self", &a);
            // `b` comes after `a` in this same pass, so its timer is removed before it has run
            // even once.
            run.scheduler->unscheduleAllForTarget(&b);
        },
        &a, 0, false, "self");
    run.scheduler->schedule([&](float) { ++otherCalls; }, &b, 0, false, "other");
    run.scheduler->schedule(
        [&](float) {
            // Reuses the key of the timer that is running, which replaces its callback. Frame 1 is
            // spent on the swap, so the new callback counts on frames 2 and 3.
            run.scheduler->schedule([&](float) { ++replacedCalls; }, &a, 0, false, "swap");
        },
        &a, 0, false, "swap");
    run.frames(3);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_EQ(replacedCalls, 2);
}

TEST(SchedulerTest, AOneShotThatReschedulesItsOwnKeyKeepsTheNewTimer) {
    SchedulerRun run;
    std::vector<int> fired;
    int frame = 0;
    // A named std::function lets the callback pass itself to schedule() again, which a plain
    // lambda could not do by name.
    std::function<void(float)> again = [&](float) {
        fired.push_back(frame);
        // The new timer is added under "notice" while the old one is still finishing, so the
        // clean-up of the old one must not take the new one with it. The third call adds nothing,
        // which leaves the key free at the end.
        if (fired.size() < 3)
            run.scheduler->schedule(again, &run.target, 0, 0, 0.25f, false, "notice");
    };
    run.scheduler->schedule(again, &run.target, 0, 0, 0.25f, false, "notice");
    for (frame = 1; frame <= 120; ++frame) run.frames(1);
    EXPECT_EQ(fired, (std::vector<int>{15, 30, 45}));
    EXPECT_FALSE(run.scheduler->isScheduled("notice", &run.target));
}

TEST(SchedulerTest, FunctionsQueuedFromAnotherThreadRunOnTheMainThreadAtTheNextUpdate) {
    SchedulerRun run;
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            run.scheduler->performFunctionInMainThread(
                [&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    // Joining first means the worker has queued all 100 functions before the update, and `ranOn`
    // is touched by one thread alone, so it needs no lock.
    worker.join();
    EXPECT_TRUE(ranOn.empty());
    run.frames(1);
    ASSERT_EQ(ranOn.size(), 100u);
    for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(SchedulerTest, QueuedFunctionsQueuedWhileRunningWaitForTheNextUpdate) {
    SchedulerRun run;
    int calls = 0;
    // The inner function goes into the queue while that queue is being run. Leaving it for the
    // next update means a function that keeps requeueing itself cannot hold up a frame for ever.
    run.scheduler->performFunctionInMainThread([&] {
        ++calls;
        run.scheduler->performFunctionInMainThread([&] { ++calls; });
    });
    run.frames(1);
    EXPECT_EQ(calls, 1);
    run.frames(1);
    EXPECT_EQ(calls, 2);
}

// Changes made by callbacks apply as if each list had been copied when the update reached it:
// what is removed stops at once, what is added waits for its turn in a later pass.
TEST(SchedulerTest, ChangesMadeDuringAnUpdateTakeEffectAtTheRightPass) {
    SchedulerRun run;
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0, t1 = 0, t2 = 0;
    // `what` is captured by value because it is a parameter of `note` and is gone once the inner
    // lambda has been returned.
    auto note = [&](const char* what) { return [&order, what](float) { order.push_back(what); }; };
    bool first = true;
    run.scheduler->scheduleUpdate(&a, 0, false, [&](float) {
        order.push_back("a");
        if (!first)
            return;
        first = false;
        run.scheduler->unscheduleUpdate(&b);
        // Priority -1 sorts before `a`, whose turn it already is, so "c" is first seen at the head
        // of the second frame.
        run.scheduler->scheduleUpdate(&c, -1, false, note("c"));
        // Scheduled and dropped again in the same update: never runs.
        run.scheduler->scheduleUpdate(&t2, 2, false, note("dropped"));
        // Removes just the update callback of `t2`; its timer "old" stays and still runs later in
        // this frame.
        run.scheduler->unscheduleUpdate(&t2);
    });
    run.scheduler->scheduleUpdate(&b, 1, false, note("b"));
    bool added = false;
    run.scheduler->schedule(
        [&](float) {
            order.push_back("t1");
            if (added)
                return;
            added = true;
            run.scheduler->schedule(note("t1 new"), &t1, 0, false, "new");
            // The pass has not reached `t2` yet, so "t2 new" runs in this very frame, whereas "t1
            // new" joins a list already being run and waits for the next one.
            run.scheduler->schedule(note("t2 new"), &t2, 0, false, "new");
        },
        &t1, 0, false, "old");
    run.scheduler->schedule(note("t2"), &t2, 0, false, "old");

    run.frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "t1", "t2", "t2 new"}));
    order.clear();
    run.frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "t1", "t1 new", "t2", "t2 new"}));
}

TEST(SchedulerTest, ClearingEverythingFromACallbackStopsTheRestAndKeepsWhatComesAfter) {
    struct Case {
        const char* name;
        bool allTargets;  // unscheduleAll, else unscheduleAllForTarget of the callback's own
    };
    for (const Case& c : {Case{"everything", true}, Case{"its own target", false}}) {
        SCOPED_TRACE(c.name);
        SchedulerRun run;
        int self = 0, other = 0;
        int selfCalls = 0, otherCalls = 0, againCalls = 0;
        run.scheduler->schedule(
            [&](float) {
                ++selfCalls;
                if (c.allTargets)
                    run.scheduler->unscheduleAll();
                else
                    run.scheduler->unscheduleAllForTarget(&self);
                // Added after the clearing, so it must survive it, yet it first runs on the next
                // frame: three frames in all give two calls.
                run.scheduler->schedule([&](float) { ++againCalls; }, &self, 0, false, "again");
            },
            &self, 0, false, "first");
        run.scheduler->schedule([&](float) { ++otherCalls; }, &self, 0, false, "second");
        run.scheduler->schedule([&](float) { ++otherCalls; }, &other, 0, false, "t");
        run.frames(1);
        EXPECT_EQ(selfCalls, 1);
        // "second" and the other target's "t" share this counter. A 1 therefore means that "t" ran
        // and "second", which belongs to the cleared target, did not.
        EXPECT_EQ(otherCalls, c.allTargets ? 0 : 1);
        EXPECT_EQ(againCalls, 0);
        EXPECT_TRUE(run.scheduler->isScheduled("again", &self));
        EXPECT_FALSE(run.scheduler->isScheduled("first", &self));
        run.frames(2);
        EXPECT_EQ(selfCalls, 1);
        EXPECT_EQ(againCalls, 2);
        EXPECT_EQ(otherCalls, c.allTargets ? 0 : 3);
    }
}

class NodeTimerTest : public coretest::CoreTest {};

TEST_F(NodeTimerTest, PrivateSchedulerWithTimeScaleThreeRunsThreeTimesFaster) {
    Scene* scene = runFreshScene();

    RefPtr<Scheduler> fast(Scheduler::create());
    RefPtr<ActionManager> fastActions(ActionManager::create());
    fast->setTimeScale(3.f);
    ActionManager* am = fastActions.get();
    // System priority moves the actions on before the other callbacks of `fast` in each update.
    // The time passed in is already scaled, so the action manager needs no scale of its own.
    fast->scheduleUpdate(am, Scheduler::kPrioritySystem, false, [am](float dt) { am->update(dt); });
    Scheduler* f = fast.get();
    // Chains the private scheduler to the director's, so each frame's time reaches `f` and is
    // multiplied by three there.
    director().getScheduler()->scheduleUpdate(f, 0, false, [f](float dt) { f->update(dt); });

    Node* line = Node::create();
    // Both are set before schedule() and runAction() below, so that the timer and the move land on
    // the private pair.
    line->setScheduler(fast.get());
    line->setActionManager(fastActions.get());
    scene->addChild(line);
    int seconds = 0;
    line->schedule([&](float) { ++seconds; }, 1.0f, "tick");
    line->runAction(MoveTo::create(1.f, Vec2(90, 0)));
    Node* normal = Node::create();
    scene->addChild(normal);
    normal->runAction(MoveTo::create(1.f, Vec2(90, 0)));

    frames(10);
    // Ten frames are 1/6 s, which the scale turns into 0.5 s: half of the 90 units, against 15 for
    // the normal node.
    EXPECT_NEAR(line->getPositionX(), 45.f, 1e-3f);
    EXPECT_NEAR(normal->getPositionX(), 15.f, 1e-3f);
    frames(10);
    EXPECT_FLOAT_EQ(line->getPositionX(), 90.f);
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ(director().getActionManager()->getNumberOfRunningActionsInTarget(line), 0);

    // Covered like any node: the private timers stop with the scene.
    director().pushScene(Scene::create());
    // These frames would be 3 s of scaled time, enough for three more ticks if the covered scene's
    // timer were still running.
    frames(60);
    EXPECT_EQ(seconds, 1);
    // The callback captured `f` as a raw pointer, so it is taken out before `fast` goes out of
    // scope.
    director().getScheduler()->unscheduleUpdate(f);
}

TEST_F(NodeTimerTest, NodeTimersMadeOffStageWaitForOnEnterAndCanRemoveTheirOwnNode) {
    Scene* scene = runFreshScene();
    bool destroyed = false;
    auto* node = coretest::TrackedNode::create(&destroyed);
    RefPtr<Node> keep(node);  // off stage nothing else holds it past the frame
    int calls = 0;
    node->scheduleOnce(
        [&, node](float) {
            ++calls;
            node->removeFromParent();
        },
        0.1f, "bye");
    EXPECT_TRUE(node->isScheduled("bye"));
    // 20 frames are well past the 0.1 s delay, so zero calls shows that the timer is held back,
    // although isScheduled() already reports it.
    frames(20);
    EXPECT_EQ(calls, 0);
    scene->addChild(node);
    // Leaves the scene as the node's owner, so removeFromParent() in the callback gives up the
    // last lasting reference while the node's own timer is running.
    keep = nullptr;
    frames(6);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(destroyed);
}

TEST_F(NodeTimerTest, ScheduleUpdateCallsTheNodesUpdateUntilUnscheduled) {
    struct Counter : Node {
        // Sums the frame times it is given, so 30 frames add up to 0.5 s; a callback that survived
        // unscheduleUpdate() would take the total to 1.0.
        void update(float dt) override { total += dt; }
        float total = 0;
    };
    Scene* scene = runFreshScene();
    auto* counter = createNode<Counter>();
    scene->addChild(counter);
    counter->scheduleUpdate();
    frames(30);
    EXPECT_NEAR(counter->total, 0.5f, 1e-4f);
    counter->unscheduleUpdate();
    frames(30);
    EXPECT_NEAR(counter->total, 0.5f, 1e-4f);
}

}  // namespace
