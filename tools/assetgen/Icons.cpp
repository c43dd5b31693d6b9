/*
 * Draws small glyphs such as a coin, a bomb or arrows onto the caller's cairo context. Points and
 * line widths are fractions of the radius r, so a glyph scales as a whole; only the thickness of
 * plus is given in pixels. Colour, line width, cap and join can stay changed afterwards, and only
 * coin saves and restores the context, around its clip. The path should be empty on entry, because
 * a glyph fills or strokes whatever is already in it.
 */
#include "Icons.h"

#include <cmath>

#include "Palette.h"

namespace assetgen::icons {

namespace {

// These settings stay in the context, so a later cairo_set_line_width, as in recall and replay,
// keeps the round caps and joins.
void roundStroke(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

}  // namespace

void coin(cairo_t* cr, double cx, double cy, double r) {
    using namespace palette;
    circlePath(cr, cx, cy + r * 0.08, r);
    setColor(cr, kGoldDeep);
    cairo_fill(cr);
    circlePath(cr, cx, cy, r);
    fillVertical(cr, cy - r, cy + r, shade(kGold, 0.35), kGold);
    cairo_new_path(cr);
    circlePath(cr, cx, cy, r * 0.74);
    // The inner disc runs dark to light, the reverse of the face, which makes it look sunk. Its
    // gradient still spans the whole coin, so the disc shows only the part from 13% to 87%.
    fillVertical(cr, cy - r, cy + r, kGoldDeep, shade(kGold, 0.2));
    cairo_new_path(cr);
    starPath(cr, cx, cy + r * 0.03, r * 0.46, r * 0.2);
    setColor(cr, shade(kGold, 0.55));
    cairo_fill(cr);
    cairo_save(cr);
    circlePath(cr, cx, cy, r);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r * 0.9, cy - r * 0.1);
    cairo_line_to(cr, cx - r * 0.1, cy - r * 0.9);
    cairo_line_to(cr, cx + r * 0.15, cy - r * 0.9);
    cairo_line_to(cr, cx - r * 0.9, cy + r * 0.15);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

void ball(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    circlePath(cr, cx, cy, r);
    // The light spot sits about 0.53r up and left of the centre, so a gradient radius of 1.5r puts
    // the dark end close to the far rim, 1.53r away.
    fillRadial(cr, cx - r * 0.35, cy - r * 0.4, r * 1.5, shade(color, 0.55), shade(color, -0.35));
    cairo_new_path(cr);
    ballGloss(cr, cx, cy, r, 0.65, 0.7);
}

void play(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    cairo_move_to(cr, cx - r * 0.45, cy - r * 0.7);
    cairo_line_to(cr, cx + r * 0.75, cy);
    cairo_line_to(cr, cx - r * 0.45, cy + r * 0.7);
    cairo_close_path(cr);
    roundStroke(cr, r * 0.22);
    setColor(cr, color);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void pause(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    setColor(cr, color);
    roundedRect(cr, cx - r * 0.62, cy - r * 0.72, r * 0.44, r * 1.44, r * 0.16);
    roundedRect(cr, cx + r * 0.18, cy - r * 0.72, r * 0.44, r * 1.44, r * 0.16);
    cairo_fill(cr);
}

void cart(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    setColor(cr, color);
    roundStroke(cr, r * 0.16);
    cairo_move_to(cr, cx - r * 0.95, cy - r * 0.7);
    cairo_line_to(cr, cx - r * 0.62, cy - r * 0.7);
    cairo_line_to(cr, cx - r * 0.35, cy + r * 0.3);
    cairo_line_to(cr, cx + r * 0.62, cy + r * 0.3);
    cairo_line_to(cr, cx + r * 0.85, cy - r * 0.4);
    cairo_line_to(cr, cx - r * 0.52, cy - r * 0.4);
    cairo_stroke(cr);
    circlePath(cr, cx - r * 0.25, cy + r * 0.68, r * 0.15);
    circlePath(cr, cx + r * 0.52, cy + r * 0.68, r * 0.15);
    cairo_fill(cr);
}

void speaker(cairo_t* cr, double cx, double cy, double r, Rgb color, bool on) {
    setColor(cr, color);
    const double x = cx - r * 0.35;
    cairo_move_to(cr, x - r * 0.55, cy - r * 0.28);
    cairo_line_to(cr, x - r * 0.15, cy - r * 0.28);
    cairo_line_to(cr, x + r * 0.3, cy - r * 0.68);
    cairo_line_to(cr, x + r * 0.3, cy + r * 0.68);
    cairo_line_to(cr, x - r * 0.15, cy + r * 0.28);
    cairo_line_to(cr, x - r * 0.55, cy + r * 0.28);
    cairo_close_path(cr);
    roundStroke(cr, r * 0.12);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    roundStroke(cr, r * 0.13);
    if (on) {
        for (int i = 0; i < 2; ++i) {
            const double rr = r * (0.42 + 0.3 * i);
            cairo_arc(cr, x + r * 0.3, cy, rr, -0.8, 0.8);
            // Stroking inside the loop empties the path; otherwise cairo_arc would join the second
            // wave to the first with a straight line.
            cairo_stroke(cr);
        }
    } else {
        const double mx = cx + r * 0.55;
        const double s = r * 0.28;
        cairo_move_to(cr, mx - s, cy - s);
        cairo_line_to(cr, mx + s, cy + s);
        cairo_move_to(cr, mx + s, cy - s);
        cairo_line_to(cr, mx - s, cy + s);
        cairo_stroke(cr);
    }
}

void film(cairo_t* cr, double cx, double cy, double r, Rgb color, Rgb inner) {
    const double w = r * 1.9;
    const double h = r * 1.4;
    roundedRect(cr, cx - w / 2, cy - h / 2, w, h, r * 0.22);
    setColor(cr, color);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double hx = cx - w / 2 + w * (0.16 + 0.227 * i);
        roundedRect(cr, hx - r * 0.09, cy - h / 2 + r * 0.09, r * 0.18, r * 0.16, r * 0.04);
        roundedRect(cr, hx - r * 0.09, cy + h / 2 - r * 0.25, r * 0.18, r * 0.16, r * 0.04);
    }
    // Fills the eight holes gathered by the loop in one go. Their centres, at 0.16, 0.387, 0.614
    // and 0.841 of the width, are balanced about the middle.
    setColor(cr, inner);
    cairo_fill(cr);
    play(cr, cx + r * 0.05, cy, r * 0.38, inner);
}

void check(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    setColor(cr, color);
    roundStroke(cr, r * 0.32);
    cairo_move_to(cr, cx - r * 0.6, cy + r * 0.02);
    cairo_line_to(cr, cx - r * 0.15, cy + r * 0.48);
    cairo_line_to(cr, cx + r * 0.65, cy - r * 0.45);
    cairo_stroke(cr);
}

void fastForward(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    setColor(cr, color);
    roundStroke(cr, r * 0.14);
    for (int i = 0; i < 2; ++i) {
        // The triangles start at -0.72r and 0 and are 0.7r wide, so together they span -0.72r to
        // 0.7r, and the 0.07r of stroke around each closes the gap between them.
        const double x = cx - r * 0.72 + i * r * 0.72;
        cairo_move_to(cr, x, cy - r * 0.6);
        cairo_line_to(cr, x + r * 0.7, cy);
        cairo_line_to(cr, x, cy + r * 0.6);
        cairo_close_path(cr);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    }
}

void recall(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    setColor(cr, color);
    roundStroke(cr, r * 0.2);
    const double side = r * 0.5;
    cairo_move_to(cr, cx - side, cy + r * 0.55);
    cairo_line_to(cr, cx - side, cy - r * 0.1);
    // From 180 to 360 degrees the arc passes over the top, as y points down. It begins exactly
    // where the left leg ends and finishes above the right one, so the three form one line.
    cairo_arc(cr, cx, cy - r * 0.1, side, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + side, cy + r * 0.2);
    cairo_stroke(cr);
    cairo_move_to(cr, cx + side - r * 0.4, cy + r * 0.2);
    cairo_line_to(cr, cx + side + r * 0.4, cy + r * 0.2);
    cairo_line_to(cr, cx + side, cy + r * 0.78);
    cairo_close_path(cr);
    cairo_set_line_width(cr, r * 0.1);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void bomb(cairo_t* cr, double cx, double cy, double r) {
    using namespace palette;
    roundStroke(cr, r * 0.14);
    setColor(cr, hex(0x9a7a55));
    // The pieces overlap in drawing order: the cap hides the fuse's start, the body the cap's foot
    // and the spark the fuse's end. The spark reaches 1.24r right and 1.34r up, so the bomb needs
    // more room than r.
    cairo_move_to(cr, cx + r * 0.45, cy - r * 0.55);
    cairo_curve_to(cr, cx + r * 0.7, cy - r * 0.95, cx + r * 0.95, cy - r * 0.7, cx + r * 0.9,
                   cy - r * 1.0);
    cairo_stroke(cr);
    roundedRect(cr, cx + r * 0.22, cy - r * 0.78, r * 0.42, r * 0.34, r * 0.08);
    setColor(cr, hex(0x3c4166));
    cairo_fill(cr);
    ball(cr, cx - r * 0.05, cy + r * 0.08, r * 0.72, hex(0x3a3f66));
    starPath(cr, cx + r * 0.92, cy - r * 1.02, r * 0.32, r * 0.12, 6);
    setColor(cr, kGold);
    cairo_fill(cr);
    starPath(cr, cx + r * 0.92, cy - r * 1.02, r * 0.16, r * 0.07, 6);
    setColor(cr, kCream);
    cairo_fill(cr);
}

void replay(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    setColor(cr, color);
    roundStroke(cr, r * 0.2);
    // Sweeps 324 degrees clockwise, from -63 to 261, leaving a 36 degree gap near the top. The
    // arrowhead is placed at the start of the arc, so the angle a below has to match the first
    // angle here.
    cairo_arc(cr, cx, cy, r * 0.6, -M_PI * 0.35, M_PI * 1.45);
    cairo_stroke(cr);
    const double a = -M_PI * 0.35;
    const double ex = cx + r * 0.6 * std::cos(a);
    const double ey = cy + r * 0.6 * std::sin(a);
    cairo_move_to(cr, ex + r * 0.38, ey - r * 0.12);
    cairo_line_to(cr, ex - r * 0.12, ey + r * 0.42);
    cairo_line_to(cr, ex - r * 0.22, ey - r * 0.32);
    cairo_close_path(cr);
    cairo_set_line_width(cr, r * 0.08);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void back(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    setColor(cr, color);
    roundStroke(cr, r * 0.24);
    cairo_move_to(cr, cx + r * 0.6, cy);
    cairo_line_to(cr, cx - r * 0.55, cy);
    cairo_move_to(cr, cx - r * 0.05, cy - r * 0.55);
    cairo_line_to(cr, cx - r * 0.6, cy);
    cairo_line_to(cr, cx - r * 0.05, cy + r * 0.55);
    cairo_stroke(cr);
}

void plus(cairo_t* cr, double cx, double cy, double r, double thickness, Rgb color) {
    setColor(cr, color);
    // Half the thickness as corner radius gives round ends. The bars cross, but both run the same
    // way round under cairo's default winding rule, so the middle is filled rather than cut out.
    roundedRect(cr, cx - r, cy - thickness / 2, 2 * r, thickness, thickness / 2);
    roundedRect(cr, cx - thickness / 2, cy - r, thickness, 2 * r, thickness / 2);
    cairo_fill(cr);
}

void crown(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    cairo_move_to(cr, cx - r, cy + r * 0.55);
    cairo_line_to(cr, cx - r, cy - r * 0.35);
    cairo_line_to(cr, cx - r * 0.45, cy + r * 0.05);
    cairo_line_to(cr, cx, cy - r * 0.65);
    cairo_line_to(cr, cx + r * 0.45, cy + r * 0.05);
    cairo_line_to(cr, cx + r, cy - r * 0.35);
    cairo_line_to(cr, cx + r, cy + r * 0.55);
    cairo_close_path(cr);
    roundStroke(cr, r * 0.16);
    fillVertical(cr, cy - r * 0.65, cy + r * 0.55, shade(color, 0.3), shade(color, -0.1));
    // The outline needs its own colour in place of the gradient, and it strokes the same path,
    // which fillVertical therefore has to keep.
    setColor(cr, shade(color, 0.1));
    cairo_stroke(cr);
}

}  // namespace assetgen::icons
