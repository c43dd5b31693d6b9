// The one hand-off of rewarded-ad results to the main thread: whatever thread reports a result,
// it acts once, on the main thread, at the next frame or the next delivery, oldest first.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "game/services/RewardQueue.h"
#include "tests/harness/GameHarness.h"

namespace {

const std::vector<std::string> kEvents = {"reward_user_main", "reward_use_skill",
                                          "reward_user_shop"};

// Notes each reward event together with the thread its listener ran on, so the tests can check
// order, count and thread at once. The vectors have no lock: they rely on the queue acting on the
// main thread only.
class RewardQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.show(eng::Scene::create());
        eng::EventDispatcher* dispatcher = game.director().getEventDispatcher();
        for (const std::string& name : kEvents) {
            dispatcher->addCustomEventListener(name, [this, name](eng::EventCustom*) {
                heard.push_back(name);
                heardOn.push_back(std::this_thread::get_id());
            });
        }
    }
    // The listeners capture this fixture, so they must be gone before it is destroyed.
    void TearDown() override {
        for (const std::string& name : kEvents)
            game.director().getEventDispatcher()->removeCustomEventListeners(name);
    }

    GameHarness game;
    RewardQueue queue;
    std::vector<std::string> heard;
    std::vector<std::thread::id> heardOn;
};

TEST_F(RewardQueueTest, FromAnotherThreadResultsActInTheNextFrameOnTheMainThreadOnce) {
    std::thread network([this] {
        queue.post(RewardKind::ShopCoins, 1);
        // Kind 0 with result 0 is a reward that was not earned: it passes through the queue but
        // must raise no event, which leaves two events from three posts.
        queue.postNumbered(0, 0);
        queue.postNumbered(2, 1);
    });
    // Joining first means all three results are posted, so an empty list shows that they wait and
    // not that the thread was late.
    network.join();
    EXPECT_TRUE(heard.empty()) << "acted on the network's thread";
    EXPECT_TRUE(queue.waiting());

    game.step();
    EXPECT_EQ(heard, (std::vector<std::string>{"reward_user_shop", "reward_use_skill"}));
    EXPECT_EQ(heardOn, std::vector<std::thread::id>(2, std::this_thread::get_id()));
    EXPECT_FALSE(queue.waiting());
    game.step();
    EXPECT_EQ(heard.size(), 2u) << "a queued result acted twice";
}

TEST_F(RewardQueueTest, ADeliveryBeforeTheFrameTakesTheResultsAndTheFrameFindsNoneLeft) {
    queue.post(RewardKind::SkillUse, 1);
    queue.post(RewardKind::ShopCoins, 1);
    queue.deliver();
    EXPECT_EQ(heard, (std::vector<std::string>{"reward_use_skill", "reward_user_shop"}));
    game.step(2);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(RewardQueueTest, InTheBackgroundResultsWaitForTheGameToRunAgain) {
    queue.post(RewardKind::ExtraBalls, 1);
    // With the animation stopped, deliverIfRunning must leave the result in the queue rather than
    // drop it; the same call delivers it after the restart.
    game.director().stopAnimation();
    queue.deliverIfRunning();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(queue.waiting());
    game.director().startAnimation();
    queue.deliverIfRunning();
    EXPECT_EQ(heard, std::vector<std::string>{"reward_user_main"});
}

TEST_F(RewardQueueTest, ResultsFromSeveralThreadsDuringFramesAreEachAppliedOnce) {
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    // Atomic because the main thread reads it while the workers count up. Each worker counts
    // itself only after its last post, so a value of 4 means that all the results are in the
    // queue.
    std::atomic<int> finished{0};
    std::vector<std::thread> networks;
    for (int t = 0; t < kThreads; ++t) {
        networks.emplace_back([this, &finished] {
            for (int i = 0; i < kEach; ++i) queue.post(RewardKind::ShopCoins, 1);
            ++finished;
        });
    }
    // Frames run while the results arrive, as they would in a game.
    for (int frame = 0; finished < kThreads && frame < 1000000; ++frame) game.step();
    for (std::thread& network : networks) network.join();
    // The last posts can land after the loop's final frame has emptied the queue, so one more
    // frame collects them. The total must be 4 * 50 = 200: fewer means a lost result, more means
    // one applied twice.
    game.step();
    EXPECT_EQ(heard.size(), size_t(kThreads * kEach));
}

}  // namespace
