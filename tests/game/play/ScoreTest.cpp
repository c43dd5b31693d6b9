// Score and coins: points per contact by skin, the milestone messages, the coin balance saved at
// once and shown at the next update, a queued coin display outliving its layer, and counters that
// stop at the int32 maximum.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/services/Macros.h"
#include "game/services/SavedKeys.h"
#include "tests/game/play/BoardEditing.h"
#include "tests/harness/PlaySetUp.h"

namespace {

using play_test::EditedBoardTest;

// The scoring and coin tests call the layer's contact handler directly on cells placed on an
// emptied board, so most of them need no ball in flight. The skin goes into the store before the
// contacts it should affect. Results are read in up to three places: the layer's state, its labels
// and the saved keys. The score label is expected to follow at once, but the coin label only after
// a game step, so coin tests step before reading it. The parameterised suites derive from this
// fixture, so each case starts with its own board.
class ScoreTest : public EditedBoardTest {
  protected:
    void SetUp() override {
        EditedBoardTest::SetUp();
        startWithEmptyBoard();
    }

    /// A ball touching `cell` once.
    void hit(BlockSprite* cell) { play->hitBoardCell(cell); }
};

struct PointsCase {
    int skin;
    int perContact;
};

// GoogleTest prints the parameter of a failing case through this operator.
std::ostream& operator<<(std::ostream& out, const PointsCase& c) {
    return out << "skin " << c.skin;
}

class PointsTest : public ScoreTest, public ::testing::WithParamInterface<PointsCase> {};

// Three block contacts are counted and the coin must add nothing: skin 15 ends at 3 * 2 = 6, the
// other skins at 3 * 1 = 3.
TEST_P(PointsTest, EveryContactWithABlockScoresAndPickupsDoNot) {
    const PointsCase& c = GetParam();
    game.store().setInteger(SavedKeys::monsterCurrent, c.skin);
    // The value 9 outlasts the two contacts this block gets, while the block of value 1 below is
    // used up by its only one.
    BlockSprite* block = placeNumber(4, 2, 9);
    BlockSprite* last = placeNumber(4, 4, 1);
    BlockSprite* coin = placeCoin(4, 6);

    hit(block);
    hit(block);
    hit(last);  // the contact that destroys a block scores too
    hit(coin);

    EXPECT_EQ(play->state().score, 3 * c.perContact);
    EXPECT_EQ(play->state().scoreLabel->getString(), std::to_string(3 * c.perContact));
}

INSTANTIATE_TEST_SUITE_P(Skins, PointsTest,
                         ::testing::Values(PointsCase{0, 1}, PointsCase{11, 1}, PointsCase{15, 2},
                                           PointsCase{16, 1}));

struct MilestoneCase {
    int skin;
    int before;
    std::string message;  // empty: none
};

std::ostream& operator<<(std::ostream& out, const MilestoneCase& c) {
    return out << "skin " << c.skin << " from " << c.before;
}

class MilestoneTest : public ScoreTest, public ::testing::WithParamInterface<MilestoneCase> {};

// The score after the whole contact must equal the milestone. Skin 11 goes from 49999 to 50000 and
// shows the first message; skin 15 goes from 49999 to 50001 and shows none, although it needs only
// 49998 to land on 50000.
TEST_P(MilestoneTest, OnlyAnExactMatchShowsItsMessageForThreeSeconds) {
    const MilestoneCase& c = GetParam();
    const std::string first = "Oracle Achievement >o<";
    const std::string second = "Super Oracle Achievement ^3^";
    game.store().setInteger(SavedKeys::monsterCurrent, c.skin);
    // The value 50 keeps the block on the board for both hits of this test.
    BlockSprite* block = placeNumber(4, 2, 50);
    PlaySetUp::score(*play, c.before);

    hit(block);
    game.step();

    EXPECT_EQ(game.showsText(first), c.message == first);
    EXPECT_EQ(game.showsText(second), c.message == second);
    // The checks below read the message label, which a case without a message does not have.
    if (c.message.empty())
        return;
    auto* message =
        game.findIf<eng::Label>([&](eng::Label* l) { return l->getString() == c.message; });
    EXPECT_EQ(message->getPosition(),
              eng::Vec2(play->state().visibleSize.width / 2, play->state().visibleSize.height / 2));
    EXPECT_EQ(message->getLocalZOrder(), 10);

    // The score goes on counting underneath.
    hit(block);
    EXPECT_EQ(play->state().scoreLabel->getString(), std::to_string(play->state().score));
    // Together with the step after the hit, 2.9 seconds stays just short of the three seconds and
    // the further 0.2 goes just past them, so a message that is too short or too long fails.
    game.stepSeconds(2.9f);
    EXPECT_TRUE(game.showsText(c.message));
    game.stepSeconds(0.2f);
    EXPECT_FALSE(game.showsText(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Scores, MilestoneTest,
    ::testing::Values(MilestoneCase{11, 49999, "Oracle Achievement >o<"},
                      MilestoneCase{15, 49998, "Oracle Achievement >o<"},
                      MilestoneCase{15, 49999, ""},  // an odd score steps over it
                      MilestoneCase{11, 50000, ""}, MilestoneCase{11, 49998, ""},
                      MilestoneCase{11, 99999, "Super Oracle Achievement ^3^"},
                      MilestoneCase{15, 99998, "Super Oracle Achievement ^3^"}));

// The balance runs 10, 11 after the first coin, 16 after the reward and 17 after the second coin,
// while the label stays at 10 until the step.
TEST_F(ScoreTest, CoinsAreSavedAtOnceAndShownAtTheNextUpdate) {
    game.store().setInteger(SavedKeys::currentCoin, 10);
    // The layer was built before 10 was stored, so it has to be told to read the balance again.
    play->updateCurrentCoinsFromShop();
    game.step();
    ASSERT_EQ(play->state().coinLabel->getString(), "10");

    // Three changes in one frame: each is saved at once; the display shows the final balance.
    play->hitBoardCell(placeCoin(4, 1));
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 11);
    play->updateCurrentCoins(5);
    play->hitBoardCell(placeCoin(4, 5));
    EXPECT_EQ(play->state().coins, 17);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 17);
    EXPECT_EQ(play->state().coinLabel->getString(), "10");

    game.step();
    EXPECT_EQ(play->state().coinLabel->getString(), "17");
}

// The balance is changed only in the store while another scene covers the game, so the layer can
// show 250 only by reading the key again on its return.
TEST_F(ScoreTest, ReturningFromACoveringSceneShowsTheSavedBalance) {
    play->gamePause();
    game.step();
    game.store().setInteger(SavedKeys::currentCoin, 250);

    game.director().popScene();
    game.step(2);

    EXPECT_EQ(play->state().coins, 250);
    EXPECT_EQ(play->state().coinLabel->getString(), "250");
}

TEST_F(ScoreTest, QueuedCoinDisplayLeavesADestroyedLayerAlone) {
    // This layer is never put into a scene, so no parent node owns it and its lifetime is in the
    // test's hands.
    eng::RefPtr<GamePlay> layer(GamePlay::create());
    ASSERT_TRUE(layer);
    game.step();  // only this test's handle keeps the layer now
    const std::string shown = play->state().coinLabel->getString();

    layer->updateCurrentCoins(3);
    // Dropping the last handle destroys the layer with its display update still queued; the two
    // steps that follow give that update the chance to run without it.
    layer = nullptr;
    game.step(2);

    // The balance was saved before the layer went away, so the three coins are kept, and the label
    // of the running game must not have changed.
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 3);
    EXPECT_EQ(play->state().coinLabel->getString(), shown);
}

constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();

TEST_F(ScoreTest, ACoinCollectedInPlayLeavesAFullBalanceFull) {
    game.store().setInteger(SavedKeys::currentCoin, kMaxInt);
    // The full balance has to be stored before the game starts, because a new game takes its coins
    // from the store.
    play = startGame();
    // The first two seconds, after which manual physics stepping and the board advance start, must
    // be over before the board is cleared and a ball is fired.
    game.stepSeconds(2.05f);
    clearBoard();
    ASSERT_EQ(play->state().coins, kMaxInt);
    // The handle keeps the coin alive after play removes it from the board, so its missing parent
    // can be tested for safely.
    eng::RefPtr<BlockSprite> coin(placeCoin(3, 3));

    fireStraightUp();
    ASSERT_TRUE(game.stepUntil([&] { return coin->getParent() == nullptr; }, 600));
    game.step();

    EXPECT_EQ(play->state().coins, kMaxInt);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), kMaxInt);
    EXPECT_EQ(play->state().coinLabel->getString(), "2147483647");
    // Rewarded coins stop there too.
    play->updateCurrentCoins(5);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), kMaxInt);
}

// One more point or ball at the maximum would overflow an int32, so the counters must stay where
// they are. Skin 15 from one below the maximum reaches it with its first point and must drop the
// second.
TEST_F(ScoreTest, ScoreAndBallTotalStopAtTheInt32Maximum) {
    struct Case {
        int skin;
        int32_t scoreBefore;
    };
    // Skin 15 adds its two points one at a time, so both steps must hold the bound.
    for (const Case c : {Case{11, kMaxInt}, Case{15, kMaxInt - 1}, Case{15, kMaxInt}}) {
        game.store().setInteger(SavedKeys::monsterCurrent, c.skin);
        PlaySetUp::score(*play, c.scoreBefore);
        hit(placeNumber(4, 2, 9));
        EXPECT_EQ(play->state().score, kMaxInt) << "skin " << c.skin << " from " << c.scoreBefore;
        EXPECT_EQ(play->state().scoreLabel->getString(), "2147483647");
    }

    BlockSprite* extra = placeExtraBall(4, 1);
    PlaySetUp::ownBalls(*play, kMaxInt);
    // A real contact between a ball and the extra-ball pickup would raise the total by one, past
    // the bound.
    contact(addBall(play->positionOfItem(1, 3)), extra);
    EXPECT_EQ(play->state().ballTotal, kMaxInt);
    // Ending the volley must not add the ball either; the total in Macros is checked after it.
    play->endVolley();
    EXPECT_EQ(Macros::getInstance()->ballTotal, kMaxInt);
}

}  // namespace
