#pragma once

#include <vector>

namespace assetgen {

// Places rectangles in a texture of power-of-two width, and a height of whole steps of kRowStep
// rows, along a skyline (each box goes where its top edge lands lowest, then leftmost), tallest
// first, keeping a gutter around each so filtering never bleeds one frame into the next.
class SheetPacker {
  public:
    /// Sheet heights are multiples of this many rows.
    static constexpr int kRowStep = 8;

    struct Slot {
        int x = 0;
        int y = 0;
    };

    /// Packs boxes of the given sizes (pixels) with `gutter` pixels around each; picks the
    /// texture of least area that holds them all (sides at most `maxSide`), its width a power
    /// of two and its height the rows the boxes use, rounded up to kRowStep.
    /// Returns false when they do not fit in maxSide x maxSide.
    bool pack(const std::vector<int>& widths, const std::vector<int>& heights, int gutter,
              int maxSide);

    /// Top-left corner of box i after a successful pack.
    const std::vector<Slot>& slots() const { return slots_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    bool tryWidth(const std::vector<int>& widths, const std::vector<int>& heights, int gutter,
                  int sheetWidth, int maxSide);

    std::vector<Slot> slots_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace assetgen
