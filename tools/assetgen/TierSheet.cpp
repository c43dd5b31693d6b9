/*
 * Draws a PNG chart with a row for each entry of vision::kAll and a column for each palette tier.
 * All rows are first painted in their true colours, then simulateRow() recolours each band of
 * pixels in place, label and backdrop included. The bands must not overlap, or some pixels would
 * be transformed twice.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include "ColourVision.h"
#include "Encoding.h"
#include "Families.h"
#include "Preview.h"

namespace assetgen {

namespace {

constexpr int kGap = 14;
constexpr int kLabelW = 200;
// One cell with a gap above and below; drawing and simulation both step by this height, which
// keeps their rows aligned.
constexpr int kRowH = kCell + 2 * kGap;

// Replaces every pixel of the opaque row at `y` by its look under `v`.
void simulateRow(cairo_surface_t* surface, int y, int h, vision::Vision v) {
    // Cairo needs a flush before its pixels are touched directly, and mark_dirty afterwards so
    // that it notices the change.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int w = cairo_image_surface_get_width(surface);
    for (int row = y; row < y + h; ++row) {
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by stride, which may be larger than w * 4.
            unsigned char* px = data + row * stride + x * 4;
            uint32_t p;
            std::memcpy(&p, px, 4);
            const Rgb seen = vision::simulate(
                {((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0}, v);
            // Rounds to nearest: 0.5 gives 128 and 1.0 gives 255. A channel above 1 could spill
            // into its neighbour's bits.
            auto byte = [](double c) { return static_cast<uint32_t>(c * 255 + 0.5); };
            p = 0xff000000u | byte(seen.r) << 16 | byte(seen.g) << 8 | byte(seen.b);
            std::memcpy(px, &p, 4);
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace

bool writeTierSheet(const std::string& path, const Fonts& fonts) {
    const int columns = static_cast<int>(palette::kTiers.size());
    // Blocks start right at kLabelW and each is followed by a gap, so the extra kGap makes the
    // right margin 28 pixels.
    const int w = kLabelW + columns * (kCell + kGap) + kGap;
    const int h = static_cast<int>(vision::kAll.size()) * kRowH;
    Picture sheet = paintPicture("tiers", w, h, [&](cairo_t* cr) {
        drawBackdrop(cr, w, h);
        TextStyle label;
        label.face = fonts.bold();
        label.size = 20;
        label.color = palette::kCream;
        TextStyle number = label;
        number.face = fonts.regular();
        number.size = 40;
        for (size_t row = 0; row < vision::kAll.size(); ++row) {
            const double top = static_cast<double>(row) * kRowH;
            drawText(cr, vision::name(vision::kAll[row]), kLabelW / 2.0, top + kRowH / 2.0, label);
            for (int i = 0; i < columns; ++i) {
                const palette::Tier& tier = palette::kTiers[static_cast<size_t>(i)];
                const double x = kLabelW + i * (kCell + kGap);
                drawBlock(cr, x, top + kGap, kCell, tier);
                drawText(cr, std::to_string(tier.value), x + kCell / 2.0, top + kGap + kCell / 2.0,
                         number);
            }
        }
    });
    // Runs only once painting is complete, since anything drawn later would keep its true colours.
    for (size_t row = 0; row < vision::kAll.size(); ++row)
        simulateRow(sheet.surface(), static_cast<int>(row) * kRowH, kRowH, vision::kAll[row]);
    return writeFile(path, pngBytes(sheet.surface()));
}

}  // namespace assetgen
