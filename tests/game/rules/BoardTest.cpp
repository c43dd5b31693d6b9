// The board model without a scene: the grid's cells, a ball's contact, the advance with its
// bands and loss, a new game's cells, a new top row and the cleared rows.

#include "game/rules/Board.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/platform/Random.h"
#include "game/rules/SkinRules.h"

namespace {

// The layout of the game's own pictures: 41-point cells with 5 points between them.
constexpr BoardLayout kLayout{eng::Vec2(20, 100), 41.f, 41.f};

eng::Random scripted(std::vector<uint32_t> draws) {
    eng::Random random(7);
    random.script(std::move(draws));
    return random;
}

CellContent number(int value) {
    return {BlockKind::Number, value};
}

const Skin& noSkin() {
    return SkinRules::of(0);
}

bool sameCells(const std::vector<PlacedCell>& a, const std::vector<PlacedCell>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].row != b[i].row || a[i].col != b[i].col ||
            a[i].content.kind != b[i].content.kind || a[i].content.value != b[i].content.value)
            return false;
    }
    return true;
}

TEST(BoardTest, CentresKeepOnePitchOnBothAxesEvenForATallPicture) {
    const Board board(BoardLayout{eng::Vec2(10, 30), 40.f, 60.f});
    EXPECT_EQ(board.centreOf(0, 0), eng::Vec2(30, 50));
    // Pitch is width + 5 both ways; the picture's height plays no part.
    EXPECT_EQ(board.centreOf(2, 3), eng::Vec2(30 + 3 * 45, 50 + 2 * 45));
    // Row -1 is where a cell leaving the board slides to.
    EXPECT_EQ(board.centreOf(-1, 0), eng::Vec2(30, 5));
}

TEST(BoardTest, CellsOutsideTheGridAreRefusedAndReadEmpty) {
    Board board(kLayout);
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {7, 0}, {0, 7}};
    for (const auto& [row, col] : outside) {
        EXPECT_FALSE(board.place(row, col, number(3))) << row << "," << col;
        EXPECT_FALSE(board.at(row, col).has_value());
        EXPECT_FALSE(board.remove(row, col).has_value());
        EXPECT_EQ(board.hit(row, col, 1), HitResult::Missed);
    }
    EXPECT_TRUE(board.empty());
}

TEST(BoardTest, PlaceReplacesAndCellsListBottomRowFirstLeftToRight) {
    Board board(kLayout);
    ASSERT_TRUE(board.place(6, 0, number(4)));
    ASSERT_TRUE(board.place(0, 6, {BlockKind::Coin, 1}));
    ASSERT_TRUE(board.place(0, 2, number(1)));
    ASSERT_TRUE(board.place(0, 2, number(9)));
    EXPECT_TRUE(sameCells(board.cells(),
                          {{0, 2, number(9)}, {0, 6, {BlockKind::Coin, 1}}, {6, 0, number(4)}}));

    const std::optional<CellContent> taken = board.remove(0, 2);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->value, 9);
    EXPECT_FALSE(board.at(0, 2).has_value());
    EXPECT_FALSE(board.remove(0, 2).has_value());
}

TEST(BoardTest, AContactWearsDestroysOrCollects) {
    const struct {
        const char* name;
        CellContent cell;
        int damage;
        HitResult result;
        int value;
        bool stays;
    } cases[] = {
        {"worn", number(3), 1, HitResult::Worn, 2, true},
        {"last hit", number(1), 1, HitResult::Destroyed, 0, false},
        {"heavy hit past zero", number(1), 2, HitResult::Destroyed, -1, false},
        {"heavy hit leaving one", number(3), 2, HitResult::Worn, 1, true},
        {"extra ball", {BlockKind::ExtraBall, 1}, 1, HitResult::Collected, 1, false},
        {"coin, damage ignored", {BlockKind::Coin, 1}, 2, HitResult::Collected, 1, false},
    };
    for (const auto& c : cases) {
        Board board(kLayout);
        board.place(3, 4, c.cell);
        int value = 12345;
        EXPECT_EQ(board.hit(3, 4, c.damage, &value), c.result) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(board.at(3, 4).has_value(), c.stays) << c.name;
        if (c.stays) {
            EXPECT_EQ(board.at(3, 4)->value, c.value) << c.name;
        } else {
            // A second contact reported for a cell already gone does nothing.
            EXPECT_EQ(board.hit(3, 4, c.damage), HitResult::Missed) << c.name;
        }
    }
}

TEST(BoardTest, AnAdvanceMovesEveryCellDownInColumnOrderBottomUp) {
    Board board(kLayout);
    board.place(5, 0, number(2));
    board.place(2, 0, number(3));
    board.place(4, 3, {BlockKind::Coin, 1});
    board.place(6, 6, number(7));

    const Advance advance = board.advance();
    EXPECT_FALSE(advance.lost);
    EXPECT_FALSE(advance.wasEmpty);
    ASSERT_EQ(advance.steps.size(), 4u);
    const int expected[][2] = {{2, 0}, {5, 0}, {4, 3}, {6, 6}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(advance.steps[i].fromRow, expected[i][0]) << i;
        EXPECT_EQ(advance.steps[i].col, expected[i][1]) << i;
    }
    EXPECT_TRUE(sameCells(
        board.cells(),
        {{1, 0, number(3)}, {3, 3, {BlockKind::Coin, 1}}, {4, 0, number(2)}, {5, 6, number(7)}}));
    // The top row is free for the next row.
    for (int col = 0; col < board.columns(); ++col) EXPECT_FALSE(board.at(6, col).has_value());
}

TEST(BoardTest, OnlyANumberedBlockLeavingRowZeroLosesAndPickupsJustLeave) {
    const struct {
        CellContent bottom;
        bool lost;
    } cases[] = {
        {number(5), true}, {{BlockKind::ExtraBall, 1}, false}, {{BlockKind::Coin, 1}, false}};
    for (const auto& c : cases) {
        Board board(kLayout);
        board.place(0, 3, c.bottom);
        board.place(1, 3, number(1));
        const Advance advance = board.advance();
        EXPECT_EQ(advance.lost, c.lost) << static_cast<int>(c.bottom.kind);
        ASSERT_EQ(advance.steps.size(), 2u);
        EXPECT_EQ(advance.steps[0].danger, CellDanger::Leaving);
        // The block above takes the freed cell; the one that left is gone.
        EXPECT_TRUE(sameCells(board.cells(), {{0, 3, number(1)}}));
    }
}

TEST(BoardTest, EachRowFallsInItsBandAndATallPictureWidensThem) {
    // Centres stand 20.5 + 46 * row over the base; the bands are whole cell heights.
    const struct {
        float cellHeight;
        CellDanger bands[7];
    } cases[] = {
        {41.f,
         {CellDanger::Leaving, CellDanger::Close, CellDanger::Near, CellDanger::Safe,
          CellDanger::Distant, CellDanger::Distant, CellDanger::Distant}},
        {60.f,
         {CellDanger::Leaving, CellDanger::Close, CellDanger::Close, CellDanger::Near,
          CellDanger::Safe, CellDanger::Distant, CellDanger::Distant}},
        // So tall that row 1's centre is inside the bottom band: it leaves the board too.
        {70.f,
         {CellDanger::Leaving, CellDanger::Leaving, CellDanger::Close, CellDanger::Near,
          CellDanger::Near, CellDanger::Safe, CellDanger::Distant}},
    };
    for (const auto& c : cases) {
        Board board(BoardLayout{eng::Vec2(0, 50), 41.f, c.cellHeight});
        for (int row = 0; row < board.rows(); ++row) board.place(row, row, {BlockKind::Coin, 1});
        const Advance advance = board.advance();
        ASSERT_EQ(advance.steps.size(), 7u);
        for (const AdvanceStep& step : advance.steps) {
            EXPECT_EQ(step.danger, c.bands[step.fromRow])
                << "height " << c.cellHeight << ", row " << step.fromRow;
            EXPECT_EQ(board.at(step.fromRow - 1, step.col).has_value(),
                      step.danger != CellDanger::Leaving);
        }
    }
}

TEST(BoardTest, AnEmptyBoardAdvancesToNothingAndSaysSo) {
    Board board(kLayout);
    const Advance advance = board.advance();
    EXPECT_TRUE(advance.wasEmpty);
    EXPECT_FALSE(advance.lost);
    EXPECT_TRUE(advance.steps.empty());
}

TEST(BoardTest, ANewGameGetsOnlyTopRowCellsDrawnCellByCell) {
    // Per column: the start draw (up to 6 gets a cell), then the cell's kind, doubling and +1
    // rolls; column 3's start draw of 7 leaves it empty and takes nothing more.
    std::vector<uint32_t> draws;
    for (int col = 0; col < 7; ++col) {
        if (col == 3) {
            draws.push_back(7);
        } else if (col == 5) {
            draws.insert(draws.end(), {6, 99, 0});  // a coin: two rolls only
        } else {
            draws.insert(draws.end(), {0, 50, 99, 1});  // a number, not doubled, +1
        }
    }
    draws.push_back(424242);
    eng::Random random = scripted(draws);
    Board board(kLayout);
    const std::vector<PlacedCell> placed = board.fillStart(1, noSkin(), random);

    EXPECT_TRUE(sameCells(placed, board.cells()));
    ASSERT_EQ(placed.size(), 6u);
    for (const PlacedCell& cell : placed) {
        EXPECT_EQ(cell.row, 6);
        EXPECT_NE(cell.col, 3);
        EXPECT_EQ(cell.content.kind, cell.col == 5 ? BlockKind::Coin : BlockKind::Number);
        EXPECT_EQ(cell.content.value, cell.col == 5 ? 1 : 2);
    }
    EXPECT_EQ(random.next(), 424242u) << "the start took other draws than its cells' own";
}

TEST(BoardTest, ANewTopRowFollowsTheOddsOfTheBallTotal) {
    // 60 balls: six in ten; draws 5 (a cell) and 6 (none) alternate; every cell a doubled
    // number (kind 50, doubling 0).
    std::vector<uint32_t> draws;
    for (int col = 0; col < 7; ++col) {
        if (col % 2 == 0) {
            draws.insert(draws.end(), {5, 50, 0});
        } else {
            draws.push_back(6);
        }
    }
    draws.push_back(424242);
    eng::Random random = scripted(draws);
    Board board(kLayout);
    board.place(6, 1, number(3));  // an odd column keeps what it has
    const std::vector<PlacedCell> placed = board.addTopRow(60, noSkin(), random);
    ASSERT_EQ(placed.size(), 4u);
    for (const PlacedCell& cell : placed) {
        EXPECT_EQ(cell.row, 6);
        EXPECT_EQ(cell.col % 2, 0);
        EXPECT_EQ(cell.content.value, 120);
    }
    EXPECT_EQ(board.at(6, 1)->value, 3);
    EXPECT_EQ(random.next(), 424242u);
}

TEST(BoardTest, NoBallsMeanNoNewRowAndNoDraw) {
    eng::Random random = scripted({0, 0, 0});
    Board board(kLayout);
    EXPECT_TRUE(board.addTopRow(0, noSkin(), random).empty());
    EXPECT_TRUE(board.empty());
    EXPECT_EQ(random.next(), 0u);
    EXPECT_EQ(random.next(), 0u);
}

TEST(BoardTest, ClearingTakesTheThreeLowestRowsColumnByColumn) {
    Board board(kLayout);
    board.place(2, 1, number(5));
    board.place(0, 1, {BlockKind::ExtraBall, 1});
    board.place(1, 0, number(2));
    board.place(3, 0, number(8));
    const std::vector<PlacedCell> removed = board.clearLowestRows();
    EXPECT_TRUE(sameCells(
        removed, {{1, 0, number(2)}, {0, 1, {BlockKind::ExtraBall, 1}}, {2, 1, number(5)}}));
    EXPECT_TRUE(sameCells(board.cells(), {{3, 0, number(8)}}));
    EXPECT_TRUE(board.clearLowestRows().empty());
}

}  // namespace
