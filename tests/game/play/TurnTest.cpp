// The board advance after a volley: cells one row down, the danger warning by height and
// visiting order, the loss at the bottom, the empty-board celebration, the new top row's density
// and the reset for the next aim.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Services.h"
#include "engine/core/Scheduler.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystemQuad.h"
#include "engine/render/Sprite.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameOver.h"
#include "game/services/Macros.h"
#include "tests/game/play/BoardEditing.h"
#include "tests/harness/PlaySetUp.h"

namespace {

using play_test::EditedBoardTest;

enum class Band { High, Middle, Near, Danger, Ground };

std::ostream& operator<<(std::ostream& out, Band b) {
    const char* names[] = {"high", "middle", "near", "danger", "ground"};
    return out << names[static_cast<int>(b)];
}

class TurnTest : public EditedBoardTest {
  protected:
    void SetUp() override {
        EditedBoardTest::SetUp();
        startWithEmptyBoard();
    }

    /// The band a cell of `row` is judged in, from the geometry of the board.
    Band bandOf(int row) const {
        const float y = play->positionOfItem(row, 0).y;
        const float h = BlockSprite::getContentHeight();
        const float base = play->state().boardOrigin.y;
        if (row == 0 || y <= base + h)
            return Band::Ground;
        if (y <= base + 2 * h)
            return Band::Danger;
        if (y <= base + 3 * h)
            return Band::Near;
        if (y <= base + 4 * h)
            return Band::Middle;
        return Band::High;
    }

    /// The lowest row judged in `band`.
    int rowIn(Band band) const {
        for (int r = 0; r < play->state().rows; ++r) {
            if (bandOf(r) == band)
                return r;
        }
        ADD_FAILURE() << "no row of the board lies in the " << band << " band";
        return 0;
    }

    /// Ends the turn as a player does: a volley straight up, played until the board has advanced.
    void advance() { ASSERT_TRUE(playVolleyToItsEnd()); }
    /// Ends the volley as its last ball coming home does, and lets the next frame advance the
    /// board: for a volley already under way, or a board a real volley would change (a coin
    /// above the launcher).
    void endTurn() {
        play->endVolley();
        game.step();
    }

    float warningLevel() const { return play->state().redLineScheduler->getTimeScale(); }
};

TEST_F(TurnTest, BoardHasARowInEveryBand) {
    for (Band band : {Band::High, Band::Middle, Band::Near, Band::Danger, Band::Ground}) {
        rowIn(band);
    }
}

TEST_F(TurnTest, CellsSlideOneRowDownWithTheirNumbers) {
    BlockSprite* block = placeNumber(5, 2, 7);
    BlockSprite* coin = placeCoin(4, 6);
    eng::Label* label = block->numberLabel;

    advance();

    EXPECT_EQ(cellAt(5, 2), nullptr);
    EXPECT_EQ(cellAt(4, 2), block);
    EXPECT_EQ(block->getRow(), 4);
    EXPECT_EQ(cellAt(3, 6), coin);
    EXPECT_EQ(coin->getRow(), 3);
    game.stepSeconds(0.25f);
    EXPECT_EQ(block->getPosition(), play->positionOfItem(4, 2));
    EXPECT_EQ(label->getPosition(), play->positionOfItem(4, 2));
    EXPECT_EQ(coin->getPosition(), play->positionOfItem(3, 6));
    EXPECT_EQ(label->getString(), "7");
    // The lowest cell is tracked again while the cells slide.
    EXPECT_FLOAT_EQ(play->state().lowestBlockY, play->positionOfItem(3, 6).y);
}

struct WarningCase {
    std::vector<std::pair<Band, int>> cells;  // band and column, placed in this order
    float before;
    float after;
    bool skillOffered;
};

std::ostream& operator<<(std::ostream& out, const WarningCase& c) {
    for (const auto& [band, col] : c.cells) out << band << "@" << col << " ";
    return out << "from " << c.before;
}

class WarningTest : public TurnTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(WarningTest, TimeScaleFollowsTheBandsInVisitingOrder) {
    const WarningCase& c = GetParam();
    for (const auto& [band, col] : c.cells) placeNumber(rowIn(band), col, 40);
    play->state().redLineScheduler->setTimeScale(c.before);

    advance();

    EXPECT_FLOAT_EQ(warningLevel(), c.after);
    EXPECT_EQ(game.findAll("skillMenu").size(), c.skillOffered ? 1u : 0u);
    EXPECT_EQ(play->state().readyToAim, 1);
}

const Band H = Band::High;
const Band M = Band::Middle;
const Band N = Band::Near;
const Band D = Band::Danger;

INSTANTIATE_TEST_SUITE_P(
    Bands, WarningTest,
    ::testing::Values(WarningCase{{{H, 0}}, 3, 1, false}, WarningCase{{{M, 0}}, 3, 3, false},
                      WarningCase{{{N, 0}}, 1, 3, false}, WarningCase{{{D, 0}}, 1, 4, true},
                      // The last permitted write wins.
                      WarningCase{{{D, 0}, {N, 3}}, 1, 3, true},
                      WarningCase{{{N, 0}, {D, 3}}, 1, 4, true},
                      WarningCase{{{H, 0}, {D, 1}}, 1, 4, true},
                      WarningCase{{{D, 0}, {H, 1}}, 1, 4, true},
                      WarningCase{{{H, 0}, {H, 1}, {N, 2}}, 1, 3, false},
                      WarningCase{{{D, 0}, {D, 1}, {N, 2}}, 1, 4, true},
                      WarningCase{{{N, 0}, {N, 1}, {N, 2}, {D, 3}}, 1, 4, true},
                      WarningCase{{{D, 0}, {D, 1}, {D, 2}, {N, 3}}, 1, 4, true},
                      WarningCase{{{H, 0}, {N, 1}, {N, 2}, {D, 3}, {H, 4}}, 1, 4, true},
                      // The visit goes up each column before the next column.
                      WarningCase{{{H, 0}, {D, 0}, {N, 1}}, 1, 3, true}));

TEST_F(TurnTest, PickupsAreJudgedByHeightLikeBlocks) {
    BlockSprite* coin = placeCoin(rowIn(Band::Danger), 2);
    placeExtraBall(rowIn(Band::Near), 4);

    advance();
    game.step();

    EXPECT_FLOAT_EQ(warningLevel(), 3);  // the danger write, then the near one after it
    EXPECT_NE(game.find("skillMenu"), nullptr);
    EXPECT_EQ(cellAt(rowIn(Band::Danger) - 1, 2), coin);
    EXPECT_EQ(game.all<GameOver>().size(), 0u);
}

TEST_F(TurnTest, SeveralDangerCellsOfferOneSkillWithAFreshCountdown) {
    placeNumber(rowIn(Band::Danger), 1, 40);
    placeNumber(rowIn(Band::Danger), 4, 40);
    play->showSkillButton();
    PlaySetUp::skillSecondsLeft(*play, 2);

    advance();

    EXPECT_EQ(game.findAll("skillMenu").size(), 1u);
    EXPECT_EQ(game.findAll("skillTimeLabel").size(), 1u);
    EXPECT_EQ(play->state().skillCountdown, 5);
    EXPECT_EQ(game.labelText("skillTimeLabel"), "kill 3 rows (5)");
}

TEST_F(TurnTest, AdvanceTakesAwayTheButtonsOfTheLastAim) {
    placeNumber(rowIn(Band::High), 3, 40);
    PlaySetUp::volleyLaunched(*play);
    addBall({60, 440});  // high above the blocks: no recall by itself
    for (int i = 0; i < 6; ++i) play->showRetriveBallAndSpeedy(1.f);
    play->showSkillButton();
    ASSERT_NE(game.find("upgradeSpeed"), nullptr);
    ASSERT_NE(game.find("retriveButton"), nullptr);
    ASSERT_NE(game.find("skillMenu"), nullptr);

    endTurn();

    for (const char* name : {"upgradeSpeed", "retriveButton", "skillMenu", "skillTimeLabel"}) {
        EXPECT_EQ(game.find(name), nullptr) << name;
    }
}

TEST_F(TurnTest, NumberedBlocksReachingTheBottomLoseOnceAndTheAdvanceStillFinishes) {
    eng::RefPtr<BlockSprite> first(placeNumber(0, 1, 3));
    eng::RefPtr<BlockSprite> second(placeNumber(0, 5, 9));
    eng::RefPtr<eng::Label> label(first->numberLabel);
    PlaySetUp::score(*play, 1234);
    // Every draw 0: each column of the new top row gets a cell.
    game.scriptRandom(std::vector<uint32_t>(40, 0));

    advance();
    game.step();

    EXPECT_EQ(Macros::getInstance()->lastScore, 1234);
    EXPECT_EQ(timesPlayed("audio/game_over.mp3"), 1);
    EXPECT_EQ(game.all<GameOver>().size(), 1u);
    EXPECT_TRUE(game.all<GamePlay>().empty());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(label->getParent(), nullptr);
    for (BlockSprite* cell : play->state().blockMatrix) {
        EXPECT_NE(cell, first.get());
        EXPECT_NE(cell, second.get());
    }
    // A granted continue finds the board moved, a new top row and the aim ready.
    for (int col = 0; col < play->state().columns; ++col) EXPECT_NE(cellAt(6, col), nullptr) << col;
    EXPECT_EQ(play->state().readyToAim, 1);
    EXPECT_FALSE(play->state().turnOver);
}

TEST_F(TurnTest, TheBoardAndItsPicturesAgreeThroughVolleysAndAdvances) {
    // Blocks in the volley's path wear and break, a coin is collected, cells reach the bottom.
    placeNumber(4, 3, 2);
    placeNumber(5, 3, 1);
    placeCoin(6, 3);
    placeExtraBall(1, 0);
    placeNumber(5, 6, 40);
    for (int volley = 0; volley < 4; ++volley) {
        SCOPED_TRACE(volley);
        advance();
        std::vector<PlacedCell> drawn;
        for (int row = 0; row < play->state().rows; ++row) {
            for (int col = 0; col < play->state().columns; ++col) {
                if (const BlockSprite* cell = cellAt(row, col)) {
                    EXPECT_EQ(cell->getRow(), row);
                    EXPECT_EQ(cell->getCol(), col);
                    EXPECT_NE(cell->getParent(), nullptr);
                    drawn.push_back({row, col, {cell->kind, cell->value}});
                }
            }
        }
        const std::vector<PlacedCell> model = play->state().board.cells();
        ASSERT_EQ(model.size(), drawn.size());
        for (size_t i = 0; i < model.size(); ++i) {
            EXPECT_EQ(model[i].row, drawn[i].row);
            EXPECT_EQ(model[i].col, drawn[i].col);
            EXPECT_EQ(model[i].content.kind, drawn[i].content.kind);
            EXPECT_EQ(model[i].content.value, drawn[i].content.value);
        }
    }
    EXPECT_GT(timesPlayed("audio/block.mp3"), 0);
    EXPECT_EQ(timesPlayed("audio/game_over.mp3"), 0);
}

TEST_F(TurnTest, PickupsReachingTheBottomGoWithoutALoss) {
    eng::RefPtr<BlockSprite> coin(placeCoin(0, 2));
    eng::RefPtr<BlockSprite> extra(placeExtraBall(0, 4));
    placeNumber(rowIn(Band::High), 3, 40);

    advance();
    game.step();

    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(cellAt(0, 2), nullptr);
    EXPECT_EQ(cellAt(0, 4), nullptr);
    EXPECT_EQ(play->state().coins, 0);
    EXPECT_EQ(play->state().ballTotal, 1);
    EXPECT_EQ(timesPlayed("audio/game_over.mp3"), 0);
    EXPECT_EQ(game.all<GamePlay>().size(), 1u);
}

struct DensityCase {
    int ballTotal;
    int threshold;  // 0: no new row
};

std::ostream& operator<<(std::ostream& out, const DensityCase& c) {
    return out << "ball total " << c.ballTotal;
}

class DensityTest : public TurnTest, public ::testing::WithParamInterface<DensityCase> {};

TEST_P(DensityTest, AColumnGetsANewCellOnlyBelowTheThreshold) {
    const DensityCase& c = GetParam();
    constexpr uint32_t kSentinel = 424242;
    // A cell somewhere keeps the board from being empty.
    placeNumber(rowIn(Band::High), 3, 40);
    // The volley's end hands the player's ball total to the new row.
    PlaySetUp::ownBalls(*play, c.ballTotal);
    const uint32_t t = static_cast<uint32_t>(c.threshold);
    if (c.threshold > 0) {
        // Column 0 draws just below the threshold and gets a numbered block (three draws of its
        // own); column 1 draws the threshold itself; the rest draw 9.
        game.scriptRandom({t - 1, 50, 99, 0, t, 9, 9, 9, 9, 9, kSentinel});
    } else {
        game.scriptRandom({kSentinel});
    }

    endTurn();

    EXPECT_EQ(cellAt(6, 0) != nullptr, c.threshold > 0);
    for (int col = 1; col < play->state().columns; ++col) EXPECT_EQ(cellAt(6, col), nullptr) << col;
    EXPECT_EQ(eng::services().random->next(), kSentinel);
}

INSTANTIATE_TEST_SUITE_P(Totals, DensityTest,
                         ::testing::Values(DensityCase{0, 0}, DensityCase{1, 5}, DensityCase{50, 5},
                                           DensityCase{51, 6}, DensityCase{100, 6},
                                           DensityCase{101, 7}, DensityCase{150, 7},
                                           DensityCase{151, 8}, DensityCase{1000, 8},
                                           DensityCase{-3, 5}));

TEST_F(TurnTest, EmptyBoardIsCelebratedAndGetsANewTopRowInTheSameAdvance) {
    // Every draw 0: each column of the new row gets a cell.
    game.scriptRandom(std::vector<uint32_t>(40, 0));
    const eng::Vec2 centre(play->state().visibleSize.width / 2,
                           play->state().visibleSize.height / 2);

    advance();

    auto isBanner = [](eng::Sprite* s) { return s->getSpriteFrameName() == "AllCleaner.png"; };
    eng::Sprite* banner = game.findIf<eng::Sprite>(isBanner);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getPosition(), centre);
    EXPECT_EQ(banner->getLocalZOrder(), 20);
    EXPECT_EQ(timesPlayed("audio/all_clear.mp3"), 1);
    const eng::ParticleSystemQuad* burst = game.findIf<eng::ParticleSystemQuad>(
        [&](eng::ParticleSystemQuad* p) { return p->getPosition() == centre; });
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getLocalZOrder(), 10);
    for (int col = 0; col < play->state().columns; ++col) EXPECT_NE(cellAt(6, col), nullptr) << col;
    EXPECT_EQ(play->state().score, 0);
    EXPECT_EQ(play->state().coins, 0);

    game.stepSeconds(1.0f);
    EXPECT_EQ(game.findIf<eng::Sprite>(isBanner), nullptr);
}

TEST_F(TurnTest, BoardHoldingOnlyACoinIsNotCelebrated) {
    placeCoin(4, 3);

    endTurn();

    EXPECT_EQ(timesPlayed("audio/all_clear.mp3"), 0);
    EXPECT_EQ(game.findIf<eng::Sprite>(
                  [](eng::Sprite* s) { return s->getSpriteFrameName() == "AllCleaner.png"; }),
              nullptr);
}

TEST_F(TurnTest, ResetLeavesTheSceneReadyToAimWithoutGravity) {
    placeNumber(rowIn(Band::High), 3, 40);
    PlaySetUp::volleyLaunched(*play);
    play->retriveAllBall();
    PlaySetUp::volleyChecks(*play, 7);
    play->state().physicsWorld->setGravity(eng::Vec2(0, -1000));
    addBall({60, 300});

    advance();

    EXPECT_EQ(play->state().readyToAim, 1);
    EXPECT_FALSE(play->state().recalling);
    EXPECT_FALSE(play->state().turnOver);
    EXPECT_EQ(play->state().retrieveTicks, 0);
    EXPECT_EQ(play->state().physicsWorld->getGravity(), eng::Vec2(0, 0));
    EXPECT_TRUE(play->state().balls.empty());
}

}  // namespace
