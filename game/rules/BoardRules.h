#pragma once
// The board as plain rules: its size, what a new cell holds, which cells a new game and each new
// top row get, how far a cell stands from the bottom after an advance (the warning and the loss),
// and the rows a continue or the skill clears.

#include "engine/platform/Random.h"
#include "game/rules/BlockKind.h"

struct Skin;

/// What a new cell holds.
struct CellContent {
    BlockKind kind = BlockKind::Number;
    /// Hits of a numbered block; 1 for a pickup.
    int value = 1;
};

/// Where a cell stands after the board moved down one row, by its height above the board's
/// base counted in cell heights.
enum class CellDanger {
    Distant,  ///< more than four cell heights up: the warning calms down
    Safe,     ///< three to four: nothing changes
    Near,     ///< two to three: the warning quickens
    Close,    ///< one to two: the warning is at its fastest and the skill is offered
    Leaving,  ///< at the bottom: the cell leaves the board, and a numbered block loses the game
};

/// The danger warning over one advance: the red line's pulse quickens as the cells come closer.
/// The cells are noted in the order the advance visits them (column by column, bottom up); the
/// first distant cell calms the pulse only while nothing nearer was seen, and each nearer band
/// may quicken it once more.
class DangerWarning {
  public:
    /// Notes a cell in band `danger`; returns the red line's new time scale, or 0 when it keeps
    /// the one it has.
    float note(CellDanger danger);

  private:
    int level_ = 1;
};

struct BoardRules {
    static constexpr int kColumns = 7;
    static constexpr int kRows = 7;
    /// Gap between two neighbouring cells, in points, on both axes.
    static constexpr float kCellGap = 5.f;
    /// Rows a continue or the skill clears, counted from the bottom.
    static constexpr int kClearedRows = 3;

    /// Whether cell (`row`, any column) of a new game's board gets a cell. Only rows above 5
    /// draw from `random` at all, so a new game starts with a single top row.
    static bool startsWithCell(int row, eng::Random& random);
    /// Out of ten: how likely each column of a new top row gets a cell, by the ball total
    /// (0: no new row).
    static int newRowThreshold(int ballTotal);
    /// Whether a column of the new top row gets a cell; one draw from `random`.
    static bool newRowCell(int threshold, eng::Random& random);
    /// What a new cell holds with `ballTotal` balls and `skin` equipped; two draws from
    /// `random` for every cell, and one more for most numbered blocks.
    static CellContent newCell(int ballTotal, const Skin& skin, eng::Random& random);

    /// The band of a cell at grid `row` whose centre stands at height `y` over the board's base
    /// at `base`, the cells being `cellHeight` tall. Row 0 always leaves the board.
    static CellDanger dangerOf(int row, float y, float base, float cellHeight);
    /// True when a cell of `kind` in band `danger` ends the game.
    static constexpr bool losesGame(BlockKind kind, CellDanger danger) {
        return danger == CellDanger::Leaving && kind == BlockKind::Number;
    }
};
