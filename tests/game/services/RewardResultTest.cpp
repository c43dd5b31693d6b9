#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "game/services/Macros.h"
#include "game/services/RewardResult.h"
#include "tests/engine/platform/LogCapture.h"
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

TEST_F(RewardResultTest, ANumberThatIsNoKindIsRefusedWithAWarningNamingIt) {
    eng::testing::LogCapture log;
    jniRewardResult(5, 1);
    jniRewardResult(-1, 0);
    game.step();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(log.tagged("ads"),
              (std::vector<std::string>{"ads: reward result for unknown kind 5 (result 1); ignored",
                                        "ads: reward result for unknown kind -1 (result 0); "
                                        "ignored"}));
    // A known kind, earned or not, says nothing.
    log.clear();
    jniRewardResult(4, 0);
    jniRewardResult(4, 1);
    EXPECT_TRUE(log.tagged("ads").empty());
}

// Results from other threads come through a RewardQueue, the one hand-off: a direct call from
// another thread would act alongside the game, so it is refused rather than queued a second way.
TEST_F(RewardResultTest, OffTheMainThreadAResultIsRefusedAndNeverActs) {
    eng::testing::LogCapture log;
    std::thread network([] { jniRewardResult(4, 1); });
    network.join();
    game.step(2);
    EXPECT_TRUE(heard.empty());
    ASSERT_EQ(log.tagged("ads").size(), 1u);
    EXPECT_NE(log.tagged("ads")[0].find("off the main thread; dropped"), std::string::npos);
}

}  // namespace
