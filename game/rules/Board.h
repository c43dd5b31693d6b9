#pragma once
// The board as plain data: which cell holds what, where each cell's centre lies, what a ball's
// contact does to a cell, and the advance after a volley (every cell one row down, the danger
// bands, the loss, a new top row). The play scene draws this board and reports the contacts to
// it; programs that observe the game read it.

#include <optional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/Random.h"
#include "game/rules/BlockKind.h"
#include "game/rules/BoardRules.h"

struct Skin;

/// Where the grid lies: its lower-left corner and the size of one cell's picture, in points.
struct BoardLayout {
    eng::Vec2 origin;
    float cellWidth = 0.f;
    float cellHeight = 0.f;
};

/// A cell with its place on the grid.
struct PlacedCell {
    int row = 0;
    int col = 0;
    CellContent content;
};

/// What a ball's contact did to a cell.
enum class HitResult {
    Missed,     ///< the cell is empty (or outside the grid): nothing happened
    Worn,       ///< a numbered block lost hits and stays
    Destroyed,  ///< a numbered block lost its last hit and left the board
    Collected,  ///< a pickup was collected and left the board
};

/// One cell moved by an advance, in the order the advance visits them (column by column, bottom
/// up).
struct AdvanceStep {
    /// The cell's row before the advance; it now stands at fromRow - 1, or left the board.
    int fromRow = 0;
    int col = 0;
    CellContent content;
    /// Its band after the move; Leaving means it is gone.
    CellDanger danger = CellDanger::Distant;
};

/// What an advance did.
struct Advance {
    std::vector<AdvanceStep> steps;
    /// A numbered block left the board: the game is lost.
    bool lost = false;
    /// The board held no cell before the advance (a cleared board).
    bool wasEmpty = true;
};

class Board {
  public:
    /// An empty 7 x 7 board laid out at `layout`.
    explicit Board(BoardLayout layout = {});

    int columns() const { return BoardRules::kColumns; }
    int rows() const { return BoardRules::kRows; }
    const BoardLayout& layout() const { return layout_; }
    /// Centre of cell (`row`, `col`), also for rows just outside the grid. The vertical pitch
    /// uses the width too, so the grid stays square even for a tall picture.
    eng::Vec2 centreOf(int row, int col) const;
    /// True when (`row`, `col`) lies on the grid.
    bool contains(int row, int col) const;

    /// What cell (`row`, `col`) holds; empty for an empty cell or one outside the grid.
    std::optional<CellContent> at(int row, int col) const;
    /// Every cell, bottom row first, left to right.
    std::vector<PlacedCell> cells() const;
    /// True when no cell holds anything.
    bool empty() const;

    /// Puts `content` in (`row`, `col`), replacing what was there; false outside the grid.
    bool place(int row, int col, CellContent content);
    /// Empties (`row`, `col`); returns what it held.
    std::optional<CellContent> remove(int row, int col);
    /// A ball touched (`row`, `col`): a numbered block loses `damage` hits and leaves the board
    /// at 0 or below; a pickup is collected. `value` gets the block's hits after the contact.
    HitResult hit(int row, int col, int damage, int* value = nullptr);

    /// A new game's cells with `ballTotal` balls and `skin` on, drawn from `random` cell by cell
    /// in row-major order; returns the cells placed, in that order.
    std::vector<PlacedCell> fillStart(int ballTotal, const Skin& skin, eng::Random& random);
    /// Moves every cell one row down, visiting them column by column, bottom up. A cell in row 0
    /// leaves the board; a numbered block leaving loses the game.
    Advance advance();
    /// A new top row for `ballTotal` balls with `skin` on, left to right, one draw from `random`
    /// for each column and the cell's own draws after it; returns the cells placed.
    std::vector<PlacedCell> addTopRow(int ballTotal, const Skin& skin, eng::Random& random);
    /// Empties the lowest BoardRules::kClearedRows rows (a continue or the skill), column by
    /// column, bottom up; returns the cells removed in that order.
    std::vector<PlacedCell> clearLowestRows();

  private:
    size_t indexOf(int row, int col) const;

    BoardLayout layout_;
    std::vector<std::optional<CellContent>> cells_;
};
