#include "SheetPacker.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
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
    // Each box takes a footprint of its size plus a gutter on every side. The skyline holds,
    // for each column of the sheet, the first row not yet taken.
    std::vector<int> skyline(static_cast<size_t>(sheetWidth), 0);
    std::deque<int> window;
    int used = 0;
    for (size_t i : order) {
        const int w = widths[i] + 2 * gutter;
        const int h = heights[i] + 2 * gutter;
        if (w > sheetWidth) {
            return false;
        }
        // Slide a window of the box's width along the skyline, keeping the columns of falling
        // height, so its front is the highest column under the window.
        window.clear();
        int bestX = 0;
        int bestY = -1;
        for (int x = 0; x < sheetWidth; ++x) {
            while (!window.empty() &&
                   skyline[static_cast<size_t>(window.back())] <= skyline[static_cast<size_t>(x)]) {
                window.pop_back();
            }
            window.push_back(x);
            if (window.front() <= x - w) {
                window.pop_front();
            }
            const int left = x - w + 1;
            if (left >= 0) {
                const int y = skyline[static_cast<size_t>(window.front())];
                if (bestY < 0 || y < bestY) {
                    bestX = left;
                    bestY = y;
                }
            }
        }
        slots_[i] = Slot{bestX + gutter, bestY + gutter};
        std::fill(skyline.begin() + bestX, skyline.begin() + bestX + w, bestY + h);
        used = std::max(used, bestY + h);
    }
    // The height is only what the boxes use, in whole rows of kRowStep: every texel of a sheet
    // is inflated and copied at load, and a power-of-two height left a fifth of each empty.
    const int height = std::max(kRowStep, (used + kRowStep - 1) / kRowStep * kRowStep);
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
    int bestSkew = 0;
    for (int w = 64; w <= maxSide; w *= 2) {
        if (tryWidth(widths, heights, gutter, w, maxSide)) {
            const long area = static_cast<long>(width_) * height_;
            // On equal area the squarer sheet wins.
            const int skew = std::abs(width_ - height_);
            if (bestArea < 0 || area < bestArea || (area == bestArea && skew < bestSkew)) {
                bestArea = area;
                bestWidth = w;
                bestSkew = skew;
            }
        }
    }
    if (bestArea < 0) {
        return false;
    }
    return tryWidth(widths, heights, gutter, bestWidth, maxSide);
}

}  // namespace assetgen
