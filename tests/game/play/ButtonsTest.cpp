// The in-play buttons and what comes back from the ad bridge: pause and shop, the extra-ball,
// coin and skill bonuses, the continue after a loss, the speed-up and recall of a long volley,
// and the row-clearing skill's offer and countdown.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/JavaBridge.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystemQuad.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameOver.h"
#include "game/screens/GamePause.h"
#include "game/services/AdBridge.h"
#include "game/services/FrameSprite.h"
#include "game/services/Macros.h"
#include "game/services/RewardResult.h"
#include "game/services/SavedKeys.h"
#include "game/shop/ShopMain.h"
#include "tests/game/play/BoardEditing.h"
#include "tests/harness/PlaySetUp.h"

namespace {

using play_test::EditedBoardTest;

// Both strings are matched exactly against what the game played or showed, so they must change
// together with the game's own.
constexpr const char* kClick = "audio/click3.mp3";
constexpr const char* kNotReady = "Ad is not ready";

class ButtonsTest : public EditedBoardTest {
  protected:
    void SetUp() override {
        // The base fixture has to be set up first, because starting the game and clearing the
        // board work on what it prepares.
        EditedBoardTest::SetUp();
        startWithEmptyBoard();
    }

    /// The bridge shows every rewarded ad asked for and records the kinds.
    void bridgeShowsAds() {
        // Tests opt in to this. Without the registration a request counts as refused, which the
        // tests of refused ads rely on. Returning true only means that the ad is shown; the reward
        // arrives later, when the test calls jniRewardResult.
        game.java().registerBool(AdBridge::className, "requestRewardAD", "(I)Z", [this](int kind) {
            kindsAsked.push_back(kind);
            return true;
        });
    }

    /// Centre of a bottom-bar button whose frame is `frame` and whose top corner `anchorX` (0
    /// left, 1 right) sits at x `cornerX`.
    static eng::Vec2 bottomButtonCentre(const char* frame, float anchorX, float cornerX) {
        // Goes half a width from the given corner towards the button's middle. With anchor 1,
        // corner 400 and width 80 the centre is 400 - 40 = 360; with anchor 0 and corner 0 it is
        // 40. The button stands on the bottom edge, so its centre is half its height up.
        const eng::Size size = FrameSprite::create(frame)->getContentSize();
        return {cornerX + (0.5f - anchorX) * size.width, size.height / 2};
    }

    eng::Vec2 pauseButton() const {
        return bottomButtonCentre("pause_button.png", 1, play->state().visibleSize.width);
    }
    eng::Vec2 shopButton() const {
        // The shop button ends 5 to the left of the pause button, so its right corner depends on
        // the width of the pause frame.
        const float pauseWidth = FrameSprite::create("pause_button.png")->getContentSize().width;
        return bottomButtonCentre("shop_button.png", 1,
                                  play->state().visibleSize.width - pauseWidth - 5);
    }
    static eng::Vec2 ballsButton() { return bottomButtonCentre("ad_1_button.png", 0, 0); }
    static eng::Vec2 coinsButton() {
        // The coins button starts 5 to the right of the balls button, which itself begins at the
        // left edge.
        const float ad1 = FrameSprite::create("ad_1_button.png")->getContentSize().width;
        return bottomButtonCentre("ad_2_button.png", 0, ad1 + 5);
    }

    /// The only item of the menu named `menuName`.
    eng::MenuItemSprite* itemOf(const char* menuName) const {
        // A missing menu gives null instead of a failure, so callers can tell that an offer is
        // absent.
        eng::Node* menu = game.find(menuName);
        if (menu == nullptr)
            return nullptr;
        return game.findIf<eng::MenuItemSprite>([](eng::MenuItemSprite*) { return true; }, menu);
    }

    /// Presses the item of `menuName` with a tap at its centre.
    void tapMenu(const char* menuName) {
        eng::MenuItemSprite* item = itemOf(menuName);
        // A failed ASSERT leaves only this helper. The calling test goes on, and its later checks
        // may then fail as a consequence.
        ASSERT_NE(item, nullptr) << menuName;
        // The item's position is used as the touch point without conversion, so the menu must not
        // add an offset of its own.
        game.tap(item->getPosition());
    }

    int notices() const {
        int n = 0;
        // Counts labels rather than looking for one, since two refused requests show two notices
        // at the same time.
        for (const std::string& text : game.labelTexts()) n += text == kNotReady ? 1 : 0;
        return n;
    }

    eng::Sprite* spriteShowing(const std::string& frame) const {
        return game.findIf<eng::Sprite>(
            [&](eng::Sprite* s) { return s->getSpriteFrameName() == frame; });
    }

    std::vector<int> kindsAsked;
};

TEST_F(ButtonsTest, PauseButtonClicksAndCoversTheGame) {
    game.tap(pauseButton());
    // The pushed scene takes over with the next frame. From then on the search no longer finds the
    // covered game, although it has not ended.
    game.step();

    EXPECT_EQ(timesPlayed(kClick), 1);
    EXPECT_EQ(game.all<GamePause>().size(), 1u);
    EXPECT_TRUE(game.all<GamePlay>().empty());
}

TEST_F(ButtonsTest, ShopButtonClicksAndCoversTheGameWithTheShop) {
    game.tap(shopButton());
    game.step();

    EXPECT_EQ(timesPlayed(kClick), 1);
    EXPECT_EQ(game.all<ShopMain>().size(), 1u);
    EXPECT_TRUE(game.all<GamePlay>().empty());
}

TEST_F(ButtonsTest, RefusedRequestsClickShowTheirOwnNoticeAndKeepTheKind) {
    game.tap(ballsButton());
    // The kind is remembered even though the request was refused, and the next press overwrites
    // it.
    EXPECT_EQ(play->state().pendingReward, RewardKind::ExtraBalls);
    game.tap(coinsButton());

    EXPECT_EQ(timesPlayed(kClick), 2);
    EXPECT_EQ(play->state().pendingReward, RewardKind::PlayCoins);
    EXPECT_EQ(notices(), 2);
    auto* notice =
        game.findIf<eng::Label>([](eng::Label* l) { return l->getString() == kNotReady; });
    EXPECT_EQ(notice->getPosition(),
              eng::Vec2(play->state().visibleSize.width / 2, play->state().visibleSize.height / 2));
    // The totals are still those of a new game: a refused request grants nothing.
    EXPECT_EQ(play->state().ballTotal, 1);
    EXPECT_EQ(play->state().coins, 0);
    game.stepSeconds(2.1f);
    EXPECT_EQ(notices(), 0);
}

TEST_F(ButtonsTest, BallsEarnedWhileAimingJoinTheNextVolleyAtOnce) {
    bridgeShowsAds();
    game.tap(ballsButton());
    EXPECT_EQ(kindsAsked, std::vector<int>{0});
    EXPECT_EQ(notices(), 0);

    jniRewardResult(0, 1);

    // The bonus is 3 balls, so 1 becomes 4. While aiming, the balls left to launch and the size of
    // the volley must grow along with the total, or the bonus would miss the next volley.
    EXPECT_EQ(play->state().ballTotal, 4);
    EXPECT_EQ(play->state().ballsLeft, 4);
    EXPECT_EQ(play->state().volleyBalls, 4);
    eng::Sprite* bonus = spriteShowing("watch_ball.png");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->getPosition(), eng::Vec2(10, play->state().launcher->getPositionY()));
    // The bonus picture removes itself within about three seconds.
    game.stepSeconds(3.1f);
    EXPECT_EQ(spriteShowing("watch_ball.png"), nullptr);
}

TEST_F(ButtonsTest, BallsEarnedDuringAVolleyWaitForTheNextOne) {
    bridgeShowsAds();
    play->watchGotBall();
    // Puts the game in the state where the single ball of the volley has been launched and none is
    // left to launch.
    PlaySetUp::volleyLaunched(*play);

    jniRewardResult(0, 1);

    EXPECT_EQ(play->state().ballTotal, 4);
    // Only the total grows. If the balls left to launch grew too, the running volley would go on
    // launching.
    EXPECT_EQ(play->state().ballsLeft, 0);
    EXPECT_EQ(play->state().volleyBalls, 1);
}

TEST_F(ButtonsTest, EarnedCoinsAreAddedAndSaved) {
    bridgeShowsAds();
    game.store().setInteger(SavedKeys::currentCoin, 20);
    // The saved balance was changed directly, so the play layer has to read it again; otherwise
    // the 5 earned coins would be added to its old count and not to 20.
    play->updateCurrentCoinsFromShop();
    game.tap(coinsButton());

    jniRewardResult(1, 1);
    game.step();

    EXPECT_EQ(play->state().coins, 25);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 25);
    EXPECT_EQ(play->state().coinLabel->getString(), "25");
    eng::Sprite* bonus = spriteShowing("watch_coin.png");
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->getPosition(), eng::Vec2(30, play->state().launcher->getPositionY()));
}

TEST_F(ButtonsTest, EveryResultGrantsTheLatestRequest) {
    bridgeShowsAds();
    play->watchGotBall();
    play->watchGotCoins();

    // The first result names kind 0, the balls, but the request made last was for coins. Each
    // result follows the pending request and not its own number, so both grant 5 coins, 10
    // together, and the ball total stays at 1.
    jniRewardResult(0, 1);
    jniRewardResult(1, 1);

    EXPECT_EQ(play->state().coins, 10);
    EXPECT_EQ(play->state().ballTotal, 1);
}

// A press that lands in the frame another scene is pushed over the game (the loss, or the pause
// tapped together with it) reaches the play scene's menu still, but the reward of an ad asked
// for then could never be granted: the play scene stops listening as it leaves.
struct CoveredPress {
    const char* name;
    const char* button;  // "balls", "coins" or "skill"
    bool byLoss;         // otherwise the pause screen covers the game
};

std::ostream& operator<<(std::ostream& out, const CoveredPress& c) {
    return out << c.name;
}

class CoveredAdButtonTest : public ButtonsTest,
                            public ::testing::WithParamInterface<CoveredPress> {};

TEST_P(CoveredAdButtonTest, AsksForNoAdOnceAnotherSceneIsOnTop) {
    const CoveredPress& c = GetParam();
    // The bridge would show an ad if asked, so an empty list of kinds proves that the request was
    // never made.
    bridgeShowsAds();
    const std::string button = c.button;
    // The skill button exists only while it is offered, so the offer has to be made before its
    // position can be read.
    if (button == "skill")
        play->showSkillButton();
    // The position is taken while the game is still the running scene, where the menu can be
    // found.
    const eng::Vec2 at = button == "balls"   ? ballsButton()
                         : button == "coins" ? coinsButton()
                                             : itemOf("skillMenu")->getPosition();
    // No frame may run between the push and the touch. A step here would finish the change of
    // scene, the press would not reach the game's menu, and the test would pass without checking
    // anything.
    game.director().pushScene(c.byLoss ? GameOver::createScene() : GamePause::createScene());

    game.touchDown(at);
    game.touchUp(at);
    game.step();

    EXPECT_TRUE(kindsAsked.empty());
    EXPECT_EQ(timesPlayed(kClick), 0);
    EXPECT_EQ(notices(), 0);
    EXPECT_TRUE(game.all<GamePlay>().empty());
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Buttons, CoveredAdButtonTest,
                         ::testing::Values(CoveredPress{"BallsAsTheLossIsShown", "balls", true},
                                           CoveredPress{"CoinsAsThePauseIsShown", "coins", false},
                                           CoveredPress{"SkillAsTheLossIsShown", "skill", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonsTest, ContinueClearsTheThreeLowestRowsAndTheGameGoesOn) {
    bridgeShowsAds();
    placeNumber(0, 0, 4);  // reaches the bottom: the loss
    // The references keep the removed nodes alive, so that their missing parent can be checked
    // afterwards. A plain pointer could dangle by then.
    eng::RefPtr<BlockSprite> low(placeNumber(2, 1, 9));
    eng::RefPtr<eng::Label> lowLabel(low->numberLabel);
    eng::RefPtr<BlockSprite> coin(placeCoin(1, 2));
    eng::RefPtr<BlockSprite> middle(placeNumber(3, 3, 9));
    BlockSprite* kept = placeNumber(4, 4, 9);
    PlaySetUp::score(*play, 77);
    // The advance moves each cell down one row before the loss is shown: the 9 goes from row 2 to
    // 1, the coin from 1 to 0, the middle block from 3 to 2 and the kept one from 4 to 3. The
    // first three thus lie in the rows the continue clears.
    play->endVolley();
    game.step(2);
    ASSERT_EQ(game.all<GameOver>().size(), 1u);
    // The balance changes while the loss screen covers the game, so the 33 expected below shows
    // that the continued game reads it again.
    game.store().setInteger(SavedKeys::currentCoin, 33);

    jniRewardResult(3, 1);
    game.step(2);

    ASSERT_EQ(game.all<GamePlay>().size(), 1u);
    // The grant must be used up by the return to the game; if it stayed set, it could count for a
    // later return as well.
    EXPECT_FALSE(Macros::getInstance()->continueGranted);
    EXPECT_EQ(timesPlayed("audio/three_clear.mp3"), 1);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < play->state().columns; ++col) EXPECT_EQ(cellAt(row, col), nullptr);
    }
    EXPECT_EQ(low->getParent(), nullptr);
    EXPECT_EQ(lowLabel->getParent(), nullptr);
    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(middle->getParent(), nullptr);
    // The same object is found one row lower, so it was moved and not made anew.
    EXPECT_EQ(cellAt(3, 4), kept);
    // Nothing is scored or collected for the cleared cells.
    EXPECT_EQ(play->state().score, 77);
    EXPECT_EQ(play->state().ballTotal, 1);
    EXPECT_EQ(play->state().coins, 33);
    EXPECT_EQ(play->state().coinLabel->getString(), "33");
    EXPECT_EQ(play->state().readyToAim, 1);
}

// Builds long volleys by hand. The balls are placed in the air and the repeated check is called
// directly, so a test decides how many checks have passed without waiting for them.
class LongVolleyTest : public ButtonsTest {
  protected:
    /// A volley whose balls have all left: one high up and rising, one lower.
    void volleyInFlight() {
        // Sets the counters first, as if two balls had been launched, and then adds two balls to
        // match. With unequal numbers the volley would not end when the last ball is home.
        PlaySetUp::volleyLaunched(*play, 2);
        // Above the lowest block: the balls are not all low, so no recall by itself.
        high = addBall({60, play->state().lowestBlockY + 20}, {30, 200});
        low = addBall({250, 300}, {-40, -100});
    }

    void check(int times = 1) {
        // No frame runs between these calls, so the balls keep their heights unless the test moves
        // them.
        for (int i = 0; i < times; ++i) play->showRetriveBallAndSpeedy(1.f);
    }

    eng::Sprite* high = nullptr;
    eng::Sprite* low = nullptr;
};

TEST_F(LongVolleyTest, SpeedUpAndRecallAreOfferedAtTheSixthCheckAfterTheLastLaunch) {
    PlaySetUp::ballsToLaunch(*play, 2);  // still launching: checks do not count
    check(3);
    // The count of checks starts only when the last ball has left, so a long launch does not bring
    // the offer forward.
    EXPECT_EQ(play->state().retrieveTicks, 0);
    volleyInFlight();

    check(5);
    EXPECT_EQ(game.find("retriveButton"), nullptr);
    EXPECT_EQ(game.find("upgradeSpeed"), nullptr);
    check();

    eng::MenuItemSprite* recall = itemOf("retriveButton");
    eng::MenuItemSprite* speed = itemOf("upgradeSpeed");
    ASSERT_NE(recall, nullptr);
    ASSERT_NE(speed, nullptr);
    const float backWidth = FrameSprite::create("tabBack.png")->getContentSize().width;
    const float fastHeight = FrameSprite::create("tapFast.png")->getContentSize().height;
    // Both buttons are centred on the launcher's height plus half its size.
    const float y = play->state().launcher->getPositionY() +
                    play->state().launcher->getContentSize().height / 2;
    EXPECT_EQ(recall->getPosition(), eng::Vec2(backWidth / 2 + 10, y));
    // The horizontal offset adds the height of the tapFast frame, not its width; the expected
    // place follows the layout exactly.
    EXPECT_EQ(speed->getPosition(), eng::Vec2(backWidth + 10 + fastHeight, y));
    EXPECT_EQ(game.find("retriveButton")->getLocalZOrder(), 10);
}

TEST_F(ButtonsTest, ShortVolleysAndIdleAimingNeverOfferSpeedUpOrRecall) {
    placeNumber(3, 3, 50);
    PlaySetUp::ownBallsForNextVolley(*play, 3);
    bool offered = false;
    // Looks after each frame it runs and remembers a sighting, so a button that appeared only for
    // a moment still counts.
    auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            game.step();
            offered = offered || game.find("retriveButton") != nullptr ||
                      game.find("upgradeSpeed") != nullptr;
        }
    };

    // Two volleys straight up at the block, each home within a few seconds, then a long wait.
    for (int volley = 0; volley < 2; ++volley) {
        fireStraightUp();
        // Waits for the launch to begin first. Without this the next wait would see the game still
        // ready to aim and end at once.
        ASSERT_TRUE(game.stepUntil([&] { return play->state().readyToAim == 0; }, 30));
        ASSERT_TRUE(game.stepUntil(
            [&] {
                // The condition runs a frame of its own through watch, besides the frames
                // stepUntil runs, so the game advances further than the limit of 300 suggests.
                watch(1);
                return play->state().readyToAim == 1;
            },
            300));
        watch(120);
    }
    watch(600);

    EXPECT_FALSE(offered);
    // Proves that the volleys really hit the block; a game in which nothing was launched would
    // offer no button either.
    EXPECT_GT(play->state().score, 0);
}

TEST_F(LongVolleyTest, SpeedUpDoublesEveryBallOnce) {
    volleyInFlight();
    check(6);

    tapMenu("upgradeSpeed");

    EXPECT_EQ(timesPlayed(kClick), 1);
    const eng::Vec2 v = bodyOf(high)->getVelocity();
    // The rising ball had (30, 200), so doubled it has (60, 400). The tolerance covers what the
    // tap's own frames and the physics step may change.
    EXPECT_NEAR(v.x, 60, 0.5);
    EXPECT_NEAR(v.y, 400, 0.5);
    // The speed-up goes away once used, so it cannot double the balls again, while the recall
    // stays on offer.
    EXPECT_EQ(game.find("upgradeSpeed"), nullptr);
    EXPECT_NE(game.find("retriveButton"), nullptr);
}

TEST_F(LongVolleyTest, RecallDropsEveryBallThroughTheBoardToComeHome) {
    placeNumber(2, 5, 9);
    volleyInFlight();
    // A third ball right above the block, falling onto it.
    eng::Sprite* above =
        addBall({play->positionOfItem(2, 5).x, play->positionOfItem(4, 5).y}, {0, -100});
    // volleyInFlight set the volley to two balls, so the third has to be counted in for the volley
    // to end when all three are home.
    PlaySetUp::volleyBalls(*play, 3);
    check(6);

    tapMenu("retriveButton");

    EXPECT_TRUE(play->state().recalling);
    EXPECT_EQ(timesPlayed(kClick), 1);
    EXPECT_EQ(game.find("retriveButton"), nullptr);
    // Recalled balls are pulled down by gravity, which is zero during normal play.
    EXPECT_EQ(play->state().physicsWorld->getGravity(), eng::Vec2(0, -1000));
    for (eng::Sprite* ball : {high, low, above}) {
        // With category 2 and collision mask 4 a ball no longer meets a numbered block, whose
        // category is 2 and whose mask is 5, that is 4 + 1. Neither mask holds the other's
        // category, so the ball falls through.
        EXPECT_EQ(bodyOf(ball)->getCategoryBitmask(), 2u);
        EXPECT_EQ(bodyOf(ball)->getCollisionBitmask(), 4u);
    }
    ASSERT_TRUE(game.stepUntil([&] { return play->state().readyToAim == 1; }, 300));
    // The block was at row 2 and has come down one row with the advance. It still shows 9,
    // although a ball fell right through it.
    EXPECT_EQ(cellAt(1, 5)->value, 9);
    EXPECT_EQ(play->state().score, 0);
    EXPECT_FALSE(play->state().recalling);
    // Gravity must be back to zero before the next volley, or its balls would fly in curves.
    EXPECT_EQ(play->state().physicsWorld->getGravity(), eng::Vec2(0, 0));
}

TEST_F(LongVolleyTest, BallsStayingLowAreRecalledByThemselvesOnAnEvenCheck) {
    placeNumber(5, 3, 9);
    game.step();  // the lowest block is tracked
    PlaySetUp::volleyLaunched(*play);
    // The balls get no velocity and no frames run, so only the test changes their heights. Both
    // lie well below the block in row 5, which is what makes them count as low.
    eng::Sprite* ball = addBall({60, 130});
    addBall({260, 140});

    check();
    EXPECT_FALSE(play->state().recalling);
    // Rising by any amount keeps the balls out for another check.
    ball->setPositionY(130.5f);
    check();
    EXPECT_FALSE(play->state().recalling);
    check();
    EXPECT_FALSE(play->state().recalling);
    check();
    EXPECT_TRUE(play->state().recalling);
    // The recall plays the click even though no button was pressed.
    EXPECT_EQ(timesPlayed(kClick), 1);
}

TEST_F(LongVolleyTest, HeightsAreComparedByIndexUntilTheCheckRebuildsThem) {
    placeNumber(5, 3, 9);
    game.step();
    PlaySetUp::volleyLaunched(*play, 3);
    eng::Sprite* first = addBall({40, 130});
    addBall({120, 120});
    eng::Sprite* third = addBall({200, 140});
    check();  // heights 130, 120, 140

    // The first ball comes home; the third sinks, yet stands above the second's old height.
    first->setPositionY(50);
    // Reports the first ball's contact with the wall, which brings it home and takes it out of the
    // list. The third ball moves up from index 2 to index 1.
    contact(first, play->state().wallNode);
    // It sank from 140 to 125, but at index 1 it is compared with the second ball's old 120. That
    // looks like a rise, so this even check does not recall.
    third->setPositionY(125);
    check();
    EXPECT_FALSE(play->state().recalling);

    // By now the stored heights match the two balls that remain. Neither has moved since, so the
    // fourth check recalls them.
    check(2);
    EXPECT_TRUE(play->state().recalling);
}

TEST_F(ButtonsTest, SkillOfferCountsDownWhileAimingAndWithdrawsItself) {
    play->showSkillButton();
    ASSERT_NE(game.find("skillMenu"), nullptr);
    EXPECT_EQ(game.find("skillMenu")->getLocalZOrder(), 10);
    EXPECT_EQ(game.find("skillTimeLabel")->getLocalZOrder(), 11);
    EXPECT_EQ(game.find("skillTimeLabel")->getPosition(), itemOf("skillMenu")->getPosition());

    // Half a second past each tick, so a frame of rounding cannot matter.
    std::vector<std::string> shown{game.labelText("skillTimeLabel")};
    for (int tick = 0; tick < 5; ++tick) {
        // The first wait is half a second longer, so the samples fall at 1.5, 2.5 and so on up to
        // 5.5 seconds, between ticks.
        game.stepSeconds(tick == 0 ? 1.5f : 1.0f);
        shown.push_back(game.labelText("skillTimeLabel"));
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"kill 3 rows (5)", "kill 3 rows (4)", "kill 3 rows (3)",
                                        "kill 3 rows (2)", "kill 3 rows (1)", "kill 3 rows (0)"}));
    // At 6.5 seconds the sixth tick has passed. It finds the count at 0, takes the offer away and
    // must also stop the schedule, or it would go on ticking for an offer that is gone.
    game.stepSeconds(1.0f);
    EXPECT_EQ(game.find("skillMenu"), nullptr);
    EXPECT_EQ(game.find("skillTimeLabel"), nullptr);
    EXPECT_FALSE(play->isScheduled("hideSkillButton"));
}

TEST_F(ButtonsTest, LaunchingAVolleyWithdrawsTheSkillOffer) {
    play->showSkillButton();
    fireStraightUp();
    // The offer is for the aiming phase only, so it has to be gone as soon as the first ball is in
    // the air.
    ASSERT_TRUE(game.stepUntil([&] { return !play->state().balls.empty(); }, 20));

    EXPECT_EQ(game.find("skillMenu"), nullptr);
    EXPECT_EQ(game.find("skillTimeLabel"), nullptr);
}

TEST_F(ButtonsTest, RefusedSkillAdLeavesTheOfferRunning) {
    play->showSkillButton();

    tapMenu("skillMenu");

    EXPECT_EQ(play->state().pendingReward, RewardKind::SkillUse);
    EXPECT_EQ(notices(), 1);
    // Unlike the balls and coins buttons, the skill button stays silent when its ad is refused.
    EXPECT_EQ(timesPlayed(kClick), 0);
    EXPECT_NE(game.find("skillMenu"), nullptr);
    game.stepSeconds(1.5f);
    // The refusal neither pauses nor restarts the countdown: after 1.5 seconds one tick has passed
    // and 5 has become 4.
    EXPECT_EQ(game.labelText("skillTimeLabel"), "kill 3 rows (4)");
}

struct TakenOfferCase {
    const char* how;
    bool bySkill;  // otherwise the next board advance takes it away
};

std::ostream& operator<<(std::ostream& out, const TakenOfferCase& c) {
    return out << c.how;
}

class TakenOfferTest : public ButtonsTest, public ::testing::WithParamInterface<TakenOfferCase> {};

TEST_P(TakenOfferTest, CountdownOutlivesItsLabelAndEndsQuietly) {
    play->showSkillButton();
    // Both ways remove the menu and its label but leave the countdown scheduled, so the later
    // ticks must cope with a missing label.
    if (GetParam().bySkill) {
        play->useSkill();
    } else {
        play->endVolley();
        game.step();
    }
    ASSERT_EQ(game.find("skillMenu"), nullptr);
    ASSERT_EQ(game.find("skillTimeLabel"), nullptr);
    EXPECT_TRUE(play->isScheduled("hideSkillButton"));

    // The ticks go on counting without a label to show, then the last one withdraws itself.
    game.stepSeconds(6.5f);

    EXPECT_FALSE(play->isScheduled("hideSkillButton"));
    EXPECT_EQ(game.find("skillMenu"), nullptr);
    // Searches for part of the text, because the number in brackets changes with each tick.
    for (const std::string& text : game.labelTexts())
        EXPECT_EQ(text.find("kill 3 rows"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ways, TakenOfferTest,
                         ::testing::Values(TakenOfferCase{"by the skill", true},
                                           TakenOfferCase{"by the advance", false}));

TEST_F(ButtonsTest, SkillOnEmptyLowestRowsOnlySoundsAndTakesTheOffer) {
    bridgeShowsAds();
    // Row 3 is the lowest row the skill spares, so this block also guards the upper limit of the
    // clearing.
    BlockSprite* kept = placeNumber(3, 2, 9);
    play->showSkillButton();
    // The scene has a particle system for its background, so the test compares counts instead of
    // expecting none.
    const size_t particlesBefore = game.all<eng::ParticleSystemQuad>().size();
    play->watchGotSkill();

    jniRewardResult(2, 1);

    EXPECT_EQ(timesPlayed("audio/three_clear.mp3"), 1);
    EXPECT_EQ(game.all<eng::ParticleSystemQuad>().size(), particlesBefore);
    EXPECT_EQ(cellAt(3, 2), kept);
    EXPECT_EQ(kept->value, 9);
    EXPECT_EQ(game.find("skillMenu"), nullptr);
    EXPECT_EQ(game.find("skillTimeLabel"), nullptr);
}

TEST_F(ButtonsTest, ContinueOnEmptyLowestRowsOnlySoundsAndShowsTheBalance) {
    placeNumber(0, 3, 4);  // the loss; it leaves the board with the advance
    // The advance takes this block from row 4 to row 3, just above the three rows that the
    // continue clears.
    BlockSprite* kept = placeNumber(4, 5, 9);
    ASSERT_TRUE(playVolleyToItsEnd());
    game.step();
    ASSERT_EQ(game.all<GameOver>().size(), 1u);
    // Counts only below the play layer, since the loss screen is the running scene now and may
    // have particles of its own.
    const size_t particlesBefore = game.all<eng::ParticleSystemQuad>(play).size();
    game.store().setInteger(SavedKeys::currentCoin, 12);

    jniRewardResult(3, 1);
    game.step(2);

    ASSERT_EQ(game.all<GamePlay>().size(), 1u);
    EXPECT_EQ(timesPlayed("audio/three_clear.mp3"), 1);
    EXPECT_EQ(game.all<eng::ParticleSystemQuad>(play).size(), particlesBefore);
    EXPECT_EQ(cellAt(3, 5), kept);
    EXPECT_EQ(play->state().coinLabel->getString(), "12");
    EXPECT_FALSE(Macros::getInstance()->continueGranted);
}

TEST_F(ButtonsTest, EarnedSkillClearsTheThreeLowestRowsWithoutScoring) {
    bridgeShowsAds();
    // No volley ends in this test, so the cells stay in the rows they are placed in: 1 and 2 are
    // cleared, 3 is kept.
    eng::RefPtr<BlockSprite> block(placeNumber(1, 2, 9));
    eng::RefPtr<eng::Label> label(block->numberLabel);
    eng::RefPtr<BlockSprite> extra(placeExtraBall(2, 6));
    BlockSprite* kept = placeNumber(3, 0, 9);
    play->showSkillButton();
    tapMenu("skillMenu");
    EXPECT_EQ(kindsAsked, std::vector<int>{2});

    jniRewardResult(2, 1);

    EXPECT_EQ(timesPlayed("audio/three_clear.mp3"), 1);
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(cellAt(1, 2), nullptr);
    EXPECT_EQ(cellAt(2, 6), nullptr);
    EXPECT_EQ(cellAt(3, 0), kept);
    EXPECT_EQ(play->state().score, 0);
    // The cleared pickup is not collected, so the total stays at 1.
    EXPECT_EQ(play->state().ballTotal, 1);
    EXPECT_EQ(game.find("skillMenu"), nullptr);
    EXPECT_EQ(game.find("skillTimeLabel"), nullptr);
}

}  // namespace
