// The desktop's stand-in ads as the player meets them: shown over the game when it asks, in the
// player's way until closed, and granting a reward only when watched to the end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/StandInAdService.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameOver.h"
#include "game/screens/GamePause.h"
#include "game/services/AdService.h"
#include "game/services/Macros.h"
#include "host/AdOverlay.h"
#include "host/AutoPlayer.h"
#include "host/InputSink.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"

namespace {

using screens_test::centreOf;
using screens_test::countOf;

constexpr const char* kClick = "audio/click3.mp3";

// Depth-first search that tests the node itself before its children, so the first match in child
// order wins. The dynamic_cast also accepts classes derived from T. A null root yields nullptr,
// which lets callers pass a running scene without checking it first.
template <class T>
T* findIn(eng::Node* root) {
    if (!root)
        return nullptr;
    if (auto* typed = dynamic_cast<T*>(root))
        return typed;
    for (eng::Node* child : root->getChildren()) {
        if (T* found = findIn<T>(child))
            return found;
    }
    return nullptr;
}

// Macros is one shared object that outlives a test, so it is reset both before and after each one;
// otherwise a granted continue or a last score would leak into the next test. Each test must call
// useAds() before shown(), closeAd() or the other helpers that read `ads`, because the pointer
// starts out null. `ads` is declared after `game`, so it is destroyed first, while the engine it
// was built on still exists.
class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Macros::getInstance()->reset();
        // clicks() counts sounds that were played, so the sound flag is switched on before the
        // tests compare click counts.
        Macros::getInstance()->soundOn = true;
    }
    void TearDown() override { Macros::getInstance()->reset(); }

    void useAds(bool enabled) { ads = std::make_unique<StandInAdService>(game.engine(), enabled); }

    // A game in progress, lost: the game-over screen is pushed over the play scene.
    void loseAGame() {
        // Leaves two scenes on the stack, the play scene below and the game-over screen on top,
        // which is why tests using this helper expect a stack size of 2. The score is set before
        // the game-over screen is created.
        screens_test::prepareScreens(game);
        game.show(GamePlay::createScene());
        Macros::getInstance()->lastScore = 5;
        game.director().pushScene(GameOver::createScene());
        game.step();
    }
    AdOverlay* shown() const { return ads->shown(); }
    // Needs an ad on show, since shown() is dereferenced without a check. Tests assert that it is
    // not null first.
    eng::Vec2 closeButtonCentre() const {
        const eng::Rect close = shown()->closeButton();
        return {close.midX(), close.midY()};
    }
    void closeAd() { game.tap(closeButtonCentre()); }
    // The game-over screen's first button asks for the continue ad (no frame runs).
    void pressContinue() {
        // Running no frame here matters to the callers: the ad they find afterwards still has its
        // whole countdown, so the frames they step are exactly the frames watched.
        const eng::Vec2 at = centreOf(game.all<eng::MenuItemSprite>().at(0));
        game.touchDown(at);
        game.touchUp(at);
    }
    // Looks only in the running scene, so a game-over screen lower in the stack does not count.
    bool gameOverRunning() { return findIn<GameOver>(game.runningScene()) != nullptr; }
    long clicks() { return countOf(game.soundsPlayed(), kClick); }

    GameHarness game;
    std::unique_ptr<StandInAdService> ads;
};

TEST_F(AdsTest, TheGameOverInterstitialClosesOnItsButtonAndOnlyThere) {
    useAds(true);
    loseAGame();
    ASSERT_TRUE(game.stepUntil([&] { return shown() != nullptr; }, 120));
    EXPECT_FALSE(shown()->rewarded());
    EXPECT_EQ(game.engine().overlay(), shown());
    // The ad is not a scene: the game's stack is what it was.
    EXPECT_EQ(game.director().getSceneStackSize(), 2u);

    const eng::Vec2 close = closeButtonCentre();
    const eng::Size visible = game.director().getVisibleSize();
    game.tap({visible.width / 2, visible.height / 2});  // the panel
    game.tap({10, 10});                                 // the shade around it
    // The touch begins on the button and lifts 60 units to its left, so beginning on the button
    // alone must not close the ad.
    game.touchDown(close);                              // slides off the button before lifting
    game.touchMove({close.x - 60, close.y});
    game.touchUp({close.x - 60, close.y});
    game.step();
    ASSERT_NE(shown(), nullptr);

    closeAd();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(game.engine().overlay(), nullptr);
    game.step(30);
    EXPECT_TRUE(gameOverRunning());
    EXPECT_EQ(clicks(), 0);
}

TEST_F(AdsTest, AContinueWatchedToTheEndClearsTheThreeLowestRowsOfTheLostGameOnce) {
    useAds(true);
    ASSERT_TRUE(game.launchApp());
    // A real game, played by the bot until it is lost.
    InputSink input(game.engine());
    AutoPlayer bot(game.engine(), input, 0, false);
    bot.setStrategy(BotStrategy::Random);
    ASSERT_TRUE(game.stepUntil(
        [&] {
            // The end of the game is tested before the bot acts, so the bot makes no move on the
            // game-over screen.
            if (gameOverRunning())
                return true;
            bot.beforeFrame();
            return false;
        },
        20000));
    // The play scene is at the bottom of the stack, under the game-over screen. The pointer is
    // kept to prove later that this same game resumes rather than a new one.
    GamePlay* play = game.all<GamePlay>(game.director().getSceneStack().front()).at(0);
    // Counts the non-zero cells of rows 0 to 2. The matrix is stored row by row: with 7 columns,
    // row 2, column 3 would be cell 2 * 7 + 3 = 17.
    auto lowRowCells = [play] {
        int cells = 0;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < play->state().columns; ++col) {
                if (play->state().blockMatrix[size_t(row * play->state().columns + col)])
                    ++cells;
            }
        }
        return cells;
    };
    // Without a block in these rows to begin with, the later check for zero would pass even if
    // nothing had been cleared.
    ASSERT_GT(lowRowCells(), 0);

    // The interstitial has to be closed before the continue is pressed, because a request made
    // while an ad shows is refused.
    ASSERT_TRUE(game.stepUntil([&] { return shown() != nullptr; }, 120));
    closeAd();
    pressContinue();
    ASSERT_NE(shown(), nullptr);
    ASSERT_TRUE(shown()->rewarded());
    EXPECT_EQ(shown()->framesLeft(), AdOverlay::kRewardFrames);
    // Pins the exact boundary: one frame short is not yet watched, and the next frame makes it so.
    game.step(AdOverlay::kRewardFrames - 1);
    EXPECT_FALSE(shown()->watched());
    game.step();
    EXPECT_TRUE(shown()->watched());

    // The reward comes on the next frame, not inside the touch that closed the ad.
    const long clicksBefore = clicks();
    // The centre is asked for again after the touch goes down, so the ad must still be showing
    // then; it closes when the touch lifts.
    game.touchDown(closeButtonCentre());
    game.touchUp(closeButtonCentre());
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(gameOverRunning());
    EXPECT_EQ(clicks(), clicksBefore);
    game.step();
    EXPECT_EQ(clicks(), clicksBefore + 1);

    ASSERT_TRUE(game.stepUntil([&] { return findIn<GamePlay>(game.runningScene()) == play; }));
    game.step(60);
    EXPECT_EQ(lowRowCells(), 0);
    EXPECT_FALSE(Macros::getInstance()->continueGranted);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    // A long further run shows that the reward is not delivered a second time: the click count
    // stays one above its earlier value.
    game.step(300);
    EXPECT_EQ(clicks(), clicksBefore + 1);
    EXPECT_EQ(findIn<GamePlay>(game.runningScene()), play);
}

// AdsTest is already a test fixture, so only the parameter interface is added. The parameter is
// the number of frames watched before closing.
class EarlyClose : public AdsTest, public ::testing::WithParamInterface<int> {};

TEST_P(EarlyClose, GrantsNothing) {
    useAds(true);
    loseAGame();
    ASSERT_TRUE(game.stepUntil([&] { return shown() != nullptr; }, 120));
    closeAd();
    pressContinue();
    ASSERT_NE(shown(), nullptr);
    game.step(GetParam());
    EXPECT_FALSE(shown()->watched());
    closeAd();
    EXPECT_EQ(shown(), nullptr);
    game.step(60);
    EXPECT_TRUE(gameOverRunning());
    EXPECT_EQ(game.director().getSceneStackSize(), 2u);
    EXPECT_FALSE(Macros::getInstance()->continueGranted);
    EXPECT_EQ(clicks(), 0);
}

// Each value is below kRewardFrames, from closing at once to closing a single frame too early.
INSTANTIATE_TEST_SUITE_P(FramesWatched, EarlyClose,
                         ::testing::Values(0, 1, AdOverlay::kRewardFrames / 2,
                                           AdOverlay::kRewardFrames - 1));

// Each kind the game asks the stand-in for comes back as that kind's own event, once.
TEST_F(AdsTest, AWatchedAdRewardsTheKindItWasShownFor) {
    struct Case {
        RewardKind kind;
        const char* event;
    };
    // Two kinds share reward_user_main, so for them the event name alone does not tell which was
    // asked for.
    const Case cases[] = {
        {RewardKind::ExtraBalls, "reward_user_main"},
        {RewardKind::PlayCoins, "reward_user_main"},
        {RewardKind::SkillUse, "reward_use_skill"},
        {RewardKind::ShopCoins, "reward_user_shop"},
    };
    useAds(true);
    game.show(eng::Scene::create());
    std::vector<std::string> heard;
    eng::EventDispatcher* dispatcher = game.director().getEventDispatcher();
    for (const char* event : {"reward_user_main", "reward_use_skill", "reward_user_shop"})
        dispatcher->addCustomEventListener(
            event, [&heard, event](eng::EventCustom*) { heard.push_back(event); });
    for (const Case& c : cases) {
        heard.clear();
        ASSERT_TRUE(AdService::current().showRewarded(c.kind));
        game.step(AdOverlay::kRewardFrames);
        ASSERT_TRUE(shown()->watched());
        closeAd();
        game.step(2);
        // Comparing the whole list fails on a missing event, a wrong one or a repeat.
        EXPECT_EQ(heard, std::vector<std::string>{c.event}) << rewardKindNumber(c.kind);
    }
    // An interstitial rewards nothing.
    heard.clear();
    // Shown for as many frames as a rewarded ad needs, so time on screen alone must not earn
    // anything.
    AdService::current().showInterstitial();
    ASSERT_NE(shown(), nullptr);
    game.step(AdOverlay::kRewardFrames);
    closeAd();
    game.step(2);
    EXPECT_TRUE(heard.empty());
    // The listeners hold a reference to the local `heard`, so they are removed before it goes out
    // of scope.
    for (const char* event : {"reward_user_main", "reward_use_skill", "reward_user_shop"})
        dispatcher->removeCustomEventListeners(event);
}

TEST_F(AdsTest, WithAdsOffNothingShowsAndTheContinueSaysTheAdIsNotReady) {
    useAds(false);
    loseAGame();
    game.step(60);
    EXPECT_EQ(game.engine().overlay(), nullptr);
    pressContinue();
    EXPECT_EQ(game.engine().overlay(), nullptr);
    EXPECT_TRUE(game.showsText("AD is not ready"));
    EXPECT_TRUE(gameOverRunning());
}

TEST_F(AdsTest, WhileAnAdShowsTheGameGetsNoTouchesAndNoEscape) {
    useAds(true);
    screens_test::prepareScreens(game);
    game.show(GamePlay::createScene());
    game.step(30);
    InputSink input(game.engine());
    // The pause button is picked out by the sprite frame of its normal image, and its position is
    // taken before the ad covers it.
    eng::MenuItemSprite* pause = game.findIf<eng::MenuItemSprite>([](eng::MenuItemSprite* item) {
        const auto* normal = dynamic_cast<const eng::Sprite*>(item->getNormalImage());
        return normal && normal->getSpriteFrameName() == "pause_button.png";
    });
    ASSERT_NE(pause, nullptr);
    const eng::Vec2 pauseAt = centreOf(pause);

    // The skill's ad, asked for as the play scene's skill button does.
    ASSERT_TRUE(AdService::current().showRewarded(RewardKind::SkillUse));
    ASSERT_NE(shown(), nullptr);
    // A second request while one shows is refused.
    EXPECT_FALSE(ads->showRewarded(RewardKind::ExtraBalls));
    input.touchDown(pauseAt);
    input.touchUp(pauseAt);
    input.pressEscape();
    game.step(10);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    EXPECT_EQ(findIn<GamePause>(game.runningScene()), nullptr);

    input.touchDown(closeButtonCentre());
    input.touchUp(closeButtonCentre());
    game.step(10);
    // The same key now pauses the game, which shows that it was the ad that held back the earlier
    // Escape.
    input.pressEscape();
    game.step(10);
    EXPECT_NE(findIn<GamePause>(game.runningScene()), nullptr);
}

}  // namespace
