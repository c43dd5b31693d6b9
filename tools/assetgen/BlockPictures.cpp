/*
 * Paints the game's block artwork with cairo: plain tier blocks, pickup pictures and the numbered
 * blocks for the menu. Both tier sets go through the same block painter, which builds a raised
 * tile from its base upwards and finishes with the tier's mark, so a change there shows in both.
 * The plain frames carry no number, while the menu ones have it painted over the finished block.
 * Tier data comes from the palette table, whose order decides the order of the pictures and the
 * menu file names.
 */
#include <string>

#include "Families.h"
#include "Icons.h"
#include "Palette.h"

namespace assetgen {

namespace {

// Adds the tier's mark, about 2r across, centred at (cx, cy), to the current path.
void markPath(cairo_t* cr, palette::TierMark mark, double cx, double cy, double r) {
    using palette::TierMark;
    // Each case only appends to the path, so the caller must start with an empty one and do the
    // filling. Sizes vary around r: the dot reaches 0.6r.
    switch (mark) {
        case TierMark::Dot:
            circlePath(cr, cx, cy, r * 0.6);
            break;
        case TierMark::Bar:
            roundedRect(cr, cx - r, cy - r * 0.32, 2 * r, r * 0.64, r * 0.2);
            break;
        case TierMark::Triangle:
            cairo_move_to(cr, cx, cy - r);
            cairo_line_to(cr, cx + r, cy + r * 0.75);
            cairo_line_to(cr, cx - r, cy + r * 0.75);
            cairo_close_path(cr);
            break;
        case TierMark::Diamond:
            cairo_move_to(cr, cx, cy - r);
            cairo_line_to(cr, cx + r * 0.8, cy);
            cairo_line_to(cr, cx, cy + r);
            cairo_line_to(cr, cx - r * 0.8, cy);
            cairo_close_path(cr);
            break;
        case TierMark::Plus:
            cairo_rectangle(cr, cx - r, cy - r * 0.3, 2 * r, r * 0.6);
            cairo_rectangle(cr, cx - r * 0.3, cy - r, r * 0.6, 2 * r);
            break;
        case TierMark::Star:
            starPath(cr, cx, cy + r * 0.1, r * 1.1, r * 0.45);
            break;
        case TierMark::Crown:
            cairo_move_to(cr, cx - r, cy + r * 0.7);
            cairo_line_to(cr, cx - r, cy - r * 0.7);
            cairo_line_to(cr, cx - r * 0.5, cy);
            cairo_line_to(cr, cx, cy - r * 0.9);
            cairo_line_to(cr, cx + r * 0.5, cy);
            cairo_line_to(cr, cx + r, cy - r * 0.7);
            cairo_line_to(cr, cx + r, cy + r * 0.7);
            cairo_close_path(cr);
            break;
    }
}

// The mark engraved in the top-left and bottom-right corners, clear of the number: a light
// tint over a dark groove, so its shape shows by lightness whatever the colour vision.
void drawMarks(cairo_t* cr, palette::TierMark mark, Rgb face, double x, double y, double w,
               double h) {
    // The lower-right mark must stay inside the window TierPicturesTest reads, 65-92% across and
    // 60-89% down. For a block of size 100 at the origin, its centre is at (83.25, 77.25) with r
    // about 8.1, spanning roughly 75-91 across and 69-85 down.
    const double r = w * 0.085;
    const double inset = w * 0.15;
    const double spots[2][2] = {{x + inset, y + inset}, {x + w - inset, y + h - inset}};
    // The bars of the plus overlap; under the even-odd rule their crossing would become a hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (const auto& spot : spots) {
        // The groove goes first and slightly lower, so the tint covers all but a dark sliver
        // beneath. cairo_fill clears the path, leaving it empty for the second markPath.
        markPath(cr, mark, spot[0], spot[1] + w * 0.015, r);
        setColor(cr, shade(face, -0.55), 0.7);
        cairo_fill(cr);
        markPath(cr, mark, spot[0], spot[1], r);
        setColor(cr, shade(face, 0.62), 0.95);
        cairo_fill(cr);
    }
}

}  // namespace

// Layers run from back to front, so their order matters. At size 100 the dark base spans 8.5 to
// 97.5 down and the face 2.5 to 91.5, leaving a lip 6 high.
void drawBlock(cairo_t* cr, double x, double y, double size, const palette::Tier& tier) {
    const Rgb face = tier.face;
    const double m = size * 0.025;
    const double r = size * 0.2;
    const double depth = size * 0.06;
    const double w = size - 2 * m;
    roundedRect(cr, x + m, y + m + depth, w, w - depth, r);
    setColor(cr, shade(face, -0.5));
    cairo_fill(cr);
    roundedRect(cr, x + m, y + m, w, w - depth, r);
    fillVertical(cr, y + m, y + m + w - depth, shade(face, 0.16), shade(face, -0.1));
    // Drops any path left over, so the clip below is built from the face outline alone.
    cairo_new_path(cr);
    // A soft darker core keeps the white number readable even on the lightest tier.
    cairo_save(cr);
    roundedRect(cr, x + m, y + m, w, w - depth, r);
    // cairo_paint fills the whole clip, so this confines the core to the face. A clip can only
    // shrink, hence the save and restore around it.
    cairo_clip(cr);
    const double cx = x + size / 2;
    const double cy = y + m + (w - depth) / 2;
    cairo_pattern_t* core = cairo_pattern_create_radial(cx, cy, 0, cx, cy, w * 0.5);
    cairo_pattern_add_color_stop_rgba(core, 0, 0, 0, 0.05, 0.12);
    cairo_pattern_add_color_stop_rgba(core, 1, 0, 0, 0.05, 0.0);
    cairo_set_source(cr, core);
    cairo_paint(cr);
    cairo_pattern_destroy(core);
    cairo_restore(cr);
    // Top sheen and a lit rim catch the light from above.
    roundedRect(cr, x + m + w * 0.08, y + m + w * 0.06, w * 0.84, w * 0.2, r * 0.7);
    // The fade runs to 0.28w but the shape ends at 0.26w, so the sheen stops at an alpha of about
    // 0.03.
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, y + m + w * 0.06, 0, y + m + w * 0.28);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.32);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    // A stroke straddles its path: at size 80 it is 2 wide, so this inset of 1 puts its outer edge
    // on the face's edge.
    roundedRect(cr, x + m + 1, y + m + 1, w - 2, w - depth - 2, r - 1);
    setColor(cr, shade(face, 0.45), 0.55);
    cairo_set_line_width(cr, size * 0.025);
    cairo_stroke(cr);
    drawMarks(cr, tier.mark, face, x + m, y + m, w, w - depth);
}

std::vector<Picture> blockFrames() {
    std::vector<Picture> out;
    for (const palette::Tier& tier : palette::kTiers) {
        // Tiers must come before the pickups, because the tests take the first frames as the
        // tiers, in palette order.
        out.push_back(paintPicture(tier.frame, kCell, kCell,
                                   [&](cairo_t* cr) { drawBlock(cr, 0, 0, kCell, tier); }));
    }
    out.push_back(paintPicture("bg_ball_game.png", kCell, kCell, [](cairo_t* cr) {
        const double c = kCell / 2.0;
        softGlow(
            cr, [&](cairo_t* g) { circlePath(g, c, c, 24); }, 14, palette::kMint, 0.7);
        // At width 3 the ring covers radii 25.5 to 28.5. These radii are fixed, so changing kCell
        // moves the centre without scaling the art.
        circlePath(cr, c, c, 27);
        setColor(cr, palette::kMint, 0.35);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        icons::ball(cr, c, c, 21, palette::kCream);
        icons::plus(cr, c, c + 1, 11, 6, palette::kMint);
    }));
    out.push_back(paintPicture("bg_coin_game.png", kCell, kCell, [](cairo_t* cr) {
        const double c = kCell / 2.0;
        softGlow(
            cr, [&](cairo_t* g) { circlePath(g, c, c, 22); }, 14, palette::kGold, 0.6);
        icons::coin(cr, c, c - 1, 23);
    }));
    return out;
}

std::vector<Picture> menuBlocks(const Fonts& fonts) {
    std::vector<Picture> out;
    int index = 1;
    for (const palette::Tier& tier : palette::kTiers) {
        const std::string number = std::to_string(tier.value);
        // Names count from 1 by position in kTiers, so reordering the tiers changes which block
        // gets block_1.png. The callback holds number by reference and must run before this
        // iteration ends.
        out.push_back(paintPicture("block_" + std::to_string(index++) + ".png", kCell, kCell,
                                   [&](cairo_t* cr) {
                                       drawBlock(cr, 0, 0, kCell, tier);
                                       TextStyle style;
                                       style.face = fonts.bold();
                                       // Three-digit values get smaller type: 99 is drawn at 34,
                                       // 100 at 28.
                                       style.size = tier.value >= 100 ? 28 : 34;
                                       style.color = palette::kCream;
                                       style.shadowDy = 2;
                                       drawText(cr, number, kCell / 2.0, kCell / 2.0 - 2, style);
                                   }));
    }
    return out;
}

}  // namespace assetgen
