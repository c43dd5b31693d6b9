/*
 * Reports ad results through jniRewardResult and checks which custom events the game hears. The
 * fixture puts two plain scenes on the stack and listens for the three reward events, recording
 * their names in order. On the main thread a result acts within the call; from another thread it
 * waits for the next frame, so those tests join the thread and step before they look. Tests that
 * expect nothing also check the scenes, the click sound and the continue flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "game/services/Macros.h"
#include "game/services/RewardResult.h"
#include "tests/harness/GameHarness.h"

namespace {

const std::vector<std::string> kEvents = {"reward_user_main", "reward_use_skill",
                                          "reward_user_shop"};

// Two plain scenes on the stack stand for the lost game under the game-over screen.
class RewardResultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Macros::getInstance()->reset();
        base = eng::Scene::create();
        game.show(base);
        // Created after the frame above: an unowned scene would not outlive its frame.
        top = eng::Scene::create();
        game.director().pushScene(top);
        game.step();
        eng::EventDispatcher* dispatcher = game.director().getEventDispatcher();
        for (const std::string& name : kEvents) {
            // The name is captured by value so that each listener keeps its own copy after the
            // loop has ended.
            dispatcher->addCustomEventListener(
                name, [this, name](eng::EventCustom*) { heard.push_back(name); });
        }
    }
    void TearDown() override {
        // Removal by name also takes out the extra listener that one test adds, whose captured
        // local variable is gone by now.
        for (const std::string& name : kEvents) {
            game.director().getEventDispatcher()->removeCustomEventListeners(name);
        }
        Macros::getInstance()->reset();
    }

    bool clicked() const {
        const auto sounds = game.soundsPlayed();
        return std::find(sounds.begin(), sounds.end(), "audio/click3.mp3") != sounds.end();
    }

    GameHarness game;
    eng::Scene* base = nullptr;
    eng::Scene* top = nullptr;
    std::vector<std::string> heard;
};

// An empty event list means that the result must be ignored.
struct RewardCase {
    int kind;
    int result;
    std::vector<std::string> events;
};

void PrintTo(const RewardCase& c, std::ostream* out) {
    *out << "kind " << c.kind << ", result " << c.result;
}

class RewardEvents : public RewardResultTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardEvents, EarnedRewardsBecomeTheirEventAndNothingElse) {
    const RewardCase& c = GetParam();
    jniRewardResult(c.kind, c.result);
    // The event is already due within the call; the extra frame would bring out a delayed scene
    // change or a second event.
    game.step();

    EXPECT_EQ(heard, c.events);
    // Only kind 3 pops or grants a continue, and only from the game-over screen.
    EXPECT_FALSE(Macros::getInstance()->continueGranted);
    EXPECT_FALSE(clicked());
    EXPECT_EQ(game.runningScene(), top);
    EXPECT_EQ(game.director().getSceneStackSize(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RewardEvents,
    ::testing::Values(RewardCase{0, 1, {"reward_user_main"}},
                      RewardCase{1, 1, {"reward_user_main"}},
                      RewardCase{2, 1, {"reward_use_skill"}},
                      RewardCase{4, 1, {"reward_user_shop"}},
                      RewardCase{2, 7, {"reward_use_skill"}},
                      // A continue with no game-over screen over a game on top.
                      RewardCase{3, 1, {}},
                      // Not earned: nothing at all, whatever the kind.
                      RewardCase{0, 0, {}}, RewardCase{1, -1, {}}, RewardCase{2, 0, {}},
                      RewardCase{3, 0, {}}, RewardCase{3, -5, {}}, RewardCase{4, 0, {}},
                      // Unknown kinds.
                      RewardCase{5, 1, {}}, RewardCase{-1, 1, {}}, RewardCase{100, 1, {}}),
    [](const auto& info) {
        // Test names may not contain a minus sign, so it is spelled out: kind 3 with result -5
        // becomes Kind3ResultMinus5.
        auto number = [](int n) {
            return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
        };
        return "Kind" + number(info.param.kind) + "Result" + number(info.param.result);
    });

TEST_F(RewardResultTest, EventWithNoListenerIsLost) {
    // The result arrives while nobody listens for its event, and no other event may be sent in its
    // place.
    game.director().getEventDispatcher()->removeCustomEventListeners("reward_user_shop");
    jniRewardResult(4, 1);
    game.step();
    EXPECT_TRUE(heard.empty());
}

// An ad network reports on a thread of its own; the game acts only on its main thread.
TEST_F(RewardResultTest, OnTheMainThreadAResultActsAtOnce) {
    jniRewardResult(2, 1);
    // Checked before any frame has run, which is what sets this case apart from a result that was
    // queued.
    EXPECT_EQ(heard, std::vector<std::string>{"reward_use_skill"});
}

TEST_F(RewardResultTest, FromAnotherThreadAResultActsInTheNextFrameOnTheMainThread) {
    std::vector<std::thread::id> shopHeardOn;
    // This listener runs beside the fixture's own for the same event and notes only the thread it
    // was called on.
    game.director().getEventDispatcher()->addCustomEventListener(
        "reward_user_shop",
        [&](eng::EventCustom*) { shopHeardOn.push_back(std::this_thread::get_id()); });
    std::thread network([] {
        jniRewardResult(4, 1);
        // Not earned, so it leaves no event between the two others, which must keep the order in
        // which they were reported.
        jniRewardResult(0, 0);
        jniRewardResult(2, 1);
    });
    // After the join all three calls have returned, so an empty list means that the results are
    // waiting and not that the thread was slow.
    network.join();
    EXPECT_TRUE(heard.empty()) << "acted on the network's thread";

    game.step();
    EXPECT_EQ(heard, (std::vector<std::string>{"reward_user_shop", "reward_use_skill"}));
    EXPECT_EQ(shopHeardOn, std::vector<std::thread::id>{std::this_thread::get_id()});
    game.step();
    EXPECT_EQ(heard.size(), 2u) << "a queued result acted twice";
}

TEST_F(RewardResultTest, ResultsFromSeveralThreadsDuringFramesAreEachAppliedOnce) {
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::atomic<int> finished{0};
    std::vector<std::thread> networks;
    for (int t = 0; t < kThreads; ++t) {
        networks.emplace_back([&finished] {
            for (int i = 0; i < kEach; ++i) jniRewardResult(4, 1);
            // Counted only after the thread's last report, so the frame loop below keeps running
            // until every thread has handed in its results or the frame limit is reached.
            ++finished;
        });
    }
    // Frames run while the results arrive, as they would in a game.
    for (int frame = 0; finished < kThreads && frame < 1000000; ++frame) game.step();
    for (std::thread& network : networks) network.join();
    // Results reported after the last frame of the loop may still be queued; with all threads
    // joined nothing more can arrive, so one frame is enough to apply them.
    game.step();
    // 4 threads with 50 results each make 200 events; a lost result would give fewer and one
    // applied twice would give more.
    EXPECT_EQ(heard.size(), size_t(kThreads * kEach));
}

}  // namespace
