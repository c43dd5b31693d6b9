#include "SheetPacker.h"

#include <algorithm>
#include <numeric>

namespace assetgen {

bool SheetPacker::tryWidth(const std::vector<int>& widths, const std::vector<int>& heights,
                           int gutter, int sheetWidth, int maxSide) {
    std::vector<size_t> order(widths.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first, ties by width then index, so the layout never depends on sort stability.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (heights[a] != heights[b]) {
            return heights[a] > heights[b];
        }
        if (widths[a] != widths[b]) {
            return widths[a] > widths[b];
        }
        return a < b;
    });
    slots_.assign(widths.size(), Slot{});
    int x = gutter;
    int y = gutter;
    int shelf = 0;
    for (size_t i : order) {
        const int w = widths[i];
        const int h = heights[i];
        if (w + 2 * gutter > sheetWidth) {
            return false;
        }
        if (x + w + gutter > sheetWidth) {
            x = gutter;
            y += shelf + gutter;
            shelf = 0;
        }
        slots_[i] = Slot{x, y};
        x += w + gutter;
        shelf = std::max(shelf, h + gutter);
    }
    const int used = y + shelf;
    int height = 1;
    while (height < used) {
        height *= 2;
    }
    if (height > maxSide) {
        return false;
    }
    width_ = sheetWidth;
    height_ = height;
    return true;
}

bool SheetPacker::pack(const std::vector<int>& widths, const std::vector<int>& heights, int gutter,
                       int maxSide) {
    long bestArea = -1;
    int bestWidth = 0;
    for (int w = 64; w <= maxSide; w *= 2) {
        if (tryWidth(widths, heights, gutter, w, maxSide)) {
            const long area = static_cast<long>(width_) * height_;
            // On equal area the narrower sheet, found first, wins.
            if (bestArea < 0 || area < bestArea) {
                bestArea = area;
                bestWidth = w;
            }
        }
    }
    if (bestArea < 0) {
        return false;
    }
    return tryWidth(widths, heights, gutter, bestWidth, maxSide);
}

}  // namespace assetgen
