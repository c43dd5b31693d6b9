#pragma once
// One board cell: a numbered block the balls must wear down, or a pickup they collect by passing
// through. The cell knows its grid row and column so whoever removes it can clear its grid entry.

#include <cstdint>
#include <string>

#include "engine/render/Sprite.h"
#include "game/rules/BlockKind.h"
#include "game/rules/BoardRules.h"

namespace eng {
class Label;
}

class BlockSprite : public eng::Sprite {
  public:
    /// Frame of the extra-ball pickup.
    static constexpr const char* kExtraBallFrame = "bg_ball_game.png";
    /// Frame of the coin pickup.
    static constexpr const char* kCoinFrame = "bg_coin_game.png";

    /// Width in points of the frame "lightblue_5.png", measured once and cached for the process.
    static float getContentWidth();
    /// Height in points of the frame "lightblue_5.png", measured once and cached for the process.
    static float getContentHeight();
    /// Frame name of a numbered block showing `value` hits (any value, also 0 and below).
    static const char* frameNameForValue(int value);

    /// A new autoreleased cell for (row, col), its kind and value drawn from the game-wide ball
    /// total and the equipped skin; not positioned, without body, not added anywhere. Null only
    /// when the sprite cannot be set up.
    static BlockSprite* create(int row, int col);
    /// A new autoreleased cell for (row, col) holding `content`, otherwise as create(row, col).
    static BlockSprite* create(int row, int col, CellContent content);

    /// Shows the colour frame for `value` (called after each hit on a numbered block).
    void updateTexture(int value);

    virtual int getRow() const { return row; }
    virtual void setRow(int r) { row = r; }
    virtual int getCol() const { return col; }
    virtual void setCol(int c) { col = c; }

    /// Remaining hits of a numbered block; 1 for both pickups.
    int32_t value = 0;
    /// Label showing `value`; only numbered blocks have one. A child of the play layer, not of
    /// the block, so it stays above the block batch.
    eng::Label* numberLabel = nullptr;
    /// What the cell holds.
    BlockKind kind = BlockKind::Number;
    /// Grid row, 0 at the bottom.
    int32_t row = 0;
    /// Grid column, 0 at the left.
    int32_t col = 0;

    BlockSprite() = default;

    /// What a new cell holds with the game-wide ball total and the equipped skin; draws from
    /// the game's generator.
    static CellContent rollContent();
};
