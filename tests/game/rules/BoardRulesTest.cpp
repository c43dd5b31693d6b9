// The board's rules without a scene: what a new cell holds for given rolls, which cells a new
// game and a new top row get, and the band a cell falls in after an advance.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/platform/Random.h"
#include "game/rules/BoardRules.h"
#include "game/rules/SkinRules.h"

namespace {

// A generator whose next draws are `draws`, then a fixed sequence.
eng::Random scripted(std::vector<uint32_t> draws) {
    eng::Random random(7);
    random.script(std::move(draws));
    return random;
}

struct NewCellCase {
    const char* name;
    int ballTotal;
    int monsterCurrent;
    std::vector<uint32_t> rolls;  // kind roll, doubling roll, then the +0/+1 roll
    BlockKind kind;
    int value;
};

std::ostream& operator<<(std::ostream& out, const NewCellCase& c) {
    return out << c.name;
}

class NewCellTest : public ::testing::TestWithParam<NewCellCase> {};

TEST_P(NewCellTest, RollsGiveTheKindAndValue) {
    const NewCellCase& c = GetParam();
    eng::Random random = scripted(c.rolls);
    const CellContent cell =
        BoardRules::newCell(c.ballTotal, SkinRules::of(c.monsterCurrent), random);
    EXPECT_EQ(cell.kind, c.kind);
    EXPECT_EQ(cell.value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Tiers, NewCellTest,
    ::testing::Values(
        // Up to 50 balls: extra ball below 15, coin above 98, doubled below 30.
        NewCellCase{"LowTierExtraBall", 10, 11, {14, 0}, BlockKind::ExtraBall, 1},
        NewCellCase{"LowTierNumberAtFifteen", 10, 11, {15, 30, 1}, BlockKind::Number, 11},
        NewCellCase{"LowTierDoubled", 10, 11, {50, 29}, BlockKind::Number, 20},
        NewCellCase{"LowTierNotDoubledNoPlus", 10, 11, {50, 30, 0}, BlockKind::Number, 10},
        NewCellCase{"CoinAbove98", 10, 11, {99, 0}, BlockKind::Coin, 1},
        NewCellCase{"NoCoinAt98", 10, 11, {98, 0}, BlockKind::Number, 20},
        // 51 to 100: extra ball below 10, doubled below 35.
        NewCellCase{"MidTierNumberAtTen", 100, 0, {10, 34}, BlockKind::Number, 200},
        NewCellCase{"MidTierExtraBall", 51, 0, {9, 0}, BlockKind::ExtraBall, 1},
        // 101 to 150: extra ball only at 0, doubled below 40.
        NewCellCase{"HighTierExtraBallAtZero", 150, 0, {0, 99}, BlockKind::ExtraBall, 1},
        NewCellCase{"HighTierNumberAtOne", 150, 0, {1, 39}, BlockKind::Number, 300},
        // Above 150: never an extra ball, doubled below 45.
        NewCellCase{"TopTierNoExtraBall", 151, 0, {0, 44}, BlockKind::Number, 302},
        NewCellCase{"TopTierPlusOne", 151, 0, {0, 45, 1}, BlockKind::Number, 152},
        // The pickup skin: coin above 95 and extra ball below 17, whatever the tier.
        NewCellCase{"PickupSkinCoinAt96", 10, 14, {96, 0}, BlockKind::Coin, 1},
        NewCellCase{"PickupSkinExtraBallAt16", 151, 14, {16, 0}, BlockKind::ExtraBall, 1},
        NewCellCase{"PickupSkinNumberAt17", 10, 14, {17, 99, 0}, BlockKind::Number, 10},
        NewCellCase{"UnknownSkinHasNoTrait", 10, 5, {96, 0}, BlockKind::Number, 20}),
    [](const auto& info) { return info.param.name; });

TEST(BoardRulesTest, ANewCellDrawsTwiceAndANumberNotDoubledOnceMore) {
    // What each new cell takes from the sequence decides every later draw of the game.
    const struct {
        std::vector<uint32_t> rolls;
        int draws;
    } cases[] = {{{99, 0}, 2}, {{0, 0}, 2}, {{50, 0}, 2}, {{50, 99}, 3}};
    for (const auto& c : cases) {
        std::vector<uint32_t> rolls = c.rolls;
        rolls.resize(3, 0);
        rolls.push_back(12345);
        eng::Random random = scripted(rolls);
        BoardRules::newCell(10, SkinRules::of(0), random);
        // The next draw is the first one the cell did not take.
        EXPECT_EQ(random.next(), rolls[static_cast<size_t>(c.draws)])
            << "rolls " << c.rolls[0] << ", " << c.rolls[1];
    }
}

TEST(BoardRulesTest, ANewGameDrawsOnlyForTheTopRow) {
    eng::Random random = scripted({6, 7});
    for (int row = 0; row < BoardRules::kRows - 1; ++row)
        EXPECT_FALSE(BoardRules::startsWithCell(row, random)) << "row " << row;
    EXPECT_TRUE(BoardRules::startsWithCell(6, random));   // draw 6: a cell
    EXPECT_FALSE(BoardRules::startsWithCell(6, random));  // draw 7: none
}

TEST(BoardRulesTest, NewRowOddsGrowWithTheBallTotal) {
    const std::pair<int, int> cases[] = {{0, 0},   {1, 5},   {50, 5},  {51, 6},
                                         {100, 6}, {101, 7}, {150, 7}, {151, 8}};
    for (const auto& [balls, threshold] : cases)
        EXPECT_EQ(BoardRules::newRowThreshold(balls), threshold) << balls << " balls";

    eng::Random random = scripted({4, 5});
    EXPECT_TRUE(BoardRules::newRowCell(5, random));
    EXPECT_FALSE(BoardRules::newRowCell(5, random));
}

TEST(BoardRulesTest, ACellsHeightAfterAnAdvanceGivesItsBand) {
    constexpr float kBase = 100.f;
    constexpr float kCell = 45.f;
    const struct {
        int row;
        float y;
        CellDanger danger;
    } cases[] = {
        {5, kBase + 4 * kCell + 1, CellDanger::Distant},
        {5, kBase + 4 * kCell, CellDanger::Safe},
        {3, kBase + 3 * kCell + 1, CellDanger::Safe},
        {3, kBase + 3 * kCell, CellDanger::Near},
        {2, kBase + 2 * kCell + 1, CellDanger::Near},
        {2, kBase + 2 * kCell, CellDanger::Close},
        {1, kBase + kCell + 1, CellDanger::Close},
        {1, kBase + kCell, CellDanger::Leaving},
        // Row 0 leaves the board wherever it is drawn.
        {0, kBase + 10 * kCell, CellDanger::Leaving},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoardRules::dangerOf(c.row, c.y, kBase, kCell), c.danger)
            << "row " << c.row << " at " << c.y;
    }
}

TEST(BoardRulesTest, OnlyANumberedBlockLeavingTheBoardLosesTheGame) {
    EXPECT_TRUE(BoardRules::losesGame(BlockKind::Number, CellDanger::Leaving));
    EXPECT_FALSE(BoardRules::losesGame(BlockKind::Coin, CellDanger::Leaving));
    EXPECT_FALSE(BoardRules::losesGame(BlockKind::ExtraBall, CellDanger::Leaving));
    EXPECT_FALSE(BoardRules::losesGame(BlockKind::Number, CellDanger::Close));
}

TEST(DangerWarningTest, ThePulseQuickensOncePerNearerBandInTheOrderCellsAreSeen) {
    using D = CellDanger;
    const struct {
        const char* name;
        std::vector<CellDanger> seen;
        std::vector<float> scales;  // what each note returns, 0: unchanged
    } cases[] = {
        {"DistantCalmsOnce", {D::Distant, D::Distant}, {1.f, 0.f}},
        {"SafeAndLeavingChangeNothing", {D::Safe, D::Leaving, D::Safe}, {0.f, 0.f, 0.f}},
        {"NearThenClose", {D::Near, D::Close}, {3.f, 4.f}},
        {"TwoNearQuickenTwice", {D::Near, D::Near, D::Near}, {3.f, 3.f, 0.f}},
        {"CloseUpToThreeTimes", {D::Close, D::Close, D::Close, D::Close}, {4.f, 4.f, 4.f, 0.f}},
        // Once anything nearer was seen, a distant cell no longer calms the pulse.
        {"DistantAfterNearIsIgnored", {D::Near, D::Distant}, {3.f, 0.f}},
        {"DistantFirstThenNear", {D::Distant, D::Near, D::Close, D::Close}, {1.f, 3.f, 4.f, 0.f}},
    };
    for (const auto& c : cases) {
        DangerWarning warning;
        for (size_t i = 0; i < c.seen.size(); ++i)
            EXPECT_EQ(warning.note(c.seen[i]), c.scales[i]) << c.name << ", cell " << i;
    }
}

}  // namespace
