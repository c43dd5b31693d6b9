/*
 * Keeps the grid as one row-major list of optional contents whose size stays fixed, so an index
 * remains valid for the board's life. Calls given a single cell to read or change check it with
 * contains before indexOf, and a refused one changes nothing. In a turn advance comes before
 * addTopRow, because it empties the top row. Calls that change many cells return them in order, so
 * a caller can repeat the change on its pictures.
 */
#include "game/rules/Board.h"

Board::Board(BoardLayout layout)
    : layout_(layout), cells_(static_cast<size_t>(BoardRules::kColumns * BoardRules::kRows)) {}

eng::Vec2 Board::centreOf(int row, int col) const {
    // With a width of 40 the pitch is 45: row 0 is centred 20 above the origin, row 1 at 65 and
    // row -1 at -25, which gives a cell leaving the grid a place to head for.
    const float w = layout_.cellWidth;
    return {layout_.origin.x + (w + BoardRules::kCellGap) * static_cast<float>(col) + w / 2,
            layout_.origin.y + (w + BoardRules::kCellGap) * static_cast<float>(row) + w / 2};
}

bool Board::contains(int row, int col) const {
    return row >= 0 && row < rows() && col >= 0 && col < columns();
}

size_t Board::indexOf(int row, int col) const {
    return static_cast<size_t>(row * columns() + col);
}

std::optional<CellContent> Board::at(int row, int col) const {
    if (!contains(row, col))
        return std::nullopt;
    return cells_[indexOf(row, col)];
}

std::vector<PlacedCell> Board::cells() const {
    std::vector<PlacedCell> out;
    for (int row = 0; row < rows(); ++row) {
        for (int col = 0; col < columns(); ++col) {
            if (const std::optional<CellContent>& cell = cells_[indexOf(row, col)])
                out.push_back({row, col, *cell});
        }
    }
    return out;
}

bool Board::empty() const {
    for (const std::optional<CellContent>& cell : cells_) {
        if (cell)
            return false;
    }
    return true;
}

bool Board::place(int row, int col, CellContent content) {
    if (!contains(row, col))
        return false;
    cells_[indexOf(row, col)] = content;
    return true;
}

std::optional<CellContent> Board::remove(int row, int col) {
    if (!contains(row, col))
        return std::nullopt;
    std::optional<CellContent> held;
    // Swapping leaves the slot empty; moving out of an optional would leave it engaged.
    held.swap(cells_[indexOf(row, col)]);
    return held;
}

HitResult Board::hit(int row, int col, int damage, int* value) {
    if (!contains(row, col) || !cells_[indexOf(row, col)])
        return HitResult::Missed;
    CellContent& cell = *cells_[indexOf(row, col)];
    if (cell.kind != BlockKind::Number) {
        if (value != nullptr)
            *value = cell.value;
        cells_[indexOf(row, col)].reset();
        return HitResult::Collected;
    }
    // May go below zero: 2 hits less a damage of 5 report -3 through value, and the block is
    // destroyed. The result is written out before the reset, which ends the life of cell.
    cell.value -= damage;
    if (value != nullptr)
        *value = cell.value;
    if (cell.value > 0)
        return HitResult::Worn;
    cells_[indexOf(row, col)].reset();
    return HitResult::Destroyed;
}

std::vector<PlacedCell> Board::fillStart(int ballTotal, const Skin& skin, eng::Random& random) {
    std::vector<PlacedCell> placed;
    for (int row = 0; row < rows(); ++row) {
        for (int col = 0; col < columns(); ++col) {
            if (!BoardRules::startsWithCell(row, random))
                continue;
            const CellContent content = BoardRules::newCell(ballTotal, skin, random);
            place(row, col, content);
            placed.push_back({row, col, content});
        }
    }
    return placed;
}

Advance Board::advance() {
    Advance out;
    const float base = layout_.origin.y;
    for (int col = 0; col < columns(); ++col) {
        for (int row = 0; row < rows(); ++row) {
            std::optional<CellContent> cell = remove(row, col);
            if (!cell)
                continue;
            out.wasEmpty = false;
            // The height is that of the row being left, not the one entered. With cells 40 wide
            // and high, row 1 stands at 65 and is Close, row 2 at 110 is Near, row 3 at 155 is
            // Safe and row 4 at 200 is Distant.
            const CellDanger danger =
                BoardRules::dangerOf(row, centreOf(row, col).y, base, layout_.cellHeight);
            if (danger != CellDanger::Leaving) {
                // Row 0 is Leaving whatever its height, so row - 1 is never negative here, and
                // going bottom up has already emptied that slot.
                cells_[indexOf(row - 1, col)] = cell;
            } else if (BoardRules::losesGame(cell->kind, danger)) {
                out.lost = true;
            }
            out.steps.push_back({row, col, *cell, danger});
        }
    }
    return out;
}

std::vector<PlacedCell> Board::addTopRow(int ballTotal, const Skin& skin, eng::Random& random) {
    std::vector<PlacedCell> placed;
    // A ball total of 0 returns before any draw, so the random sequence does not move on.
    const int threshold = BoardRules::newRowThreshold(ballTotal);
    if (threshold <= 0)
        return placed;
    for (int col = 0; col < columns(); ++col) {
        if (!BoardRules::newRowCell(threshold, random))
            continue;
        const CellContent content = BoardRules::newCell(ballTotal, skin, random);
        place(rows() - 1, col, content);
        placed.push_back({rows() - 1, col, content});
    }
    return placed;
}

std::vector<PlacedCell> Board::clearLowestRows() {
    std::vector<PlacedCell> removed;
    for (int col = 0; col < columns(); ++col) {
        // Rows 0 to 2 are emptied; those above stay where they are.
        for (int row = 0; row < BoardRules::kClearedRows && row < rows(); ++row) {
            if (std::optional<CellContent> cell = remove(row, col))
                removed.push_back({row, col, *cell});
        }
    }
    return removed;
}
