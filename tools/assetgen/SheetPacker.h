#pragma once

#include <vector>

namespace assetgen {

// Places rectangles on shelves in a texture of power-of-two sides, tallest first, keeping a
// gutter around each so filtering never bleeds one frame into the next.
class SheetPacker {
  public:
    struct Slot {
        int x = 0;
        int y = 0;
    };

    /// Packs boxes of the given sizes (pixels) with `gutter` pixels around each; picks the
    /// smallest power-of-two texture that holds them all (width at most `maxSide`).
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
