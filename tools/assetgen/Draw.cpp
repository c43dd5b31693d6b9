/*
 * Paints the basic shapes and effects on a cairo context: paths, gradients, blurred shadows and
 * glows, and the panel built from them. Path helpers only add to the current path, and the caller
 * then fills or strokes it. The gradient fills keep that path, so a caller must clear it before
 * starting another shape. Shadows and glows share one route: the shape is drawn into a separate
 * alpha mask, blurred there, and painted back through the mask in a flat colour.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The sign of t picks the target and its size the amount: a channel of 0.8 with t = -0.45 becomes
// 0.8 * 0.55 = 0.44. Neither this nor mix clamps, so t should stay within -1..1.
Rgb shade(Rgb c, double t) {
    return t >= 0 ? mix(c, Rgb{1, 1, 1}, t) : mix(c, Rgb{0, 0, 0}, -t);
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap; a 100 x 20 box
    // asked for radius 15 gets 10.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo_arc would draw a line from the current point to the first
    // corner. Between the arcs that same joining line is wanted, as it forms the straight edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void ballGloss(cairo_t* cr, double cx, double cy, double r, double squash, double alpha) {
    cairo_save(cr);
    // With r = 100 the spot's centre lies 32 left of and 42 above the ball's centre, and the spot
    // is 68 wide and 68 * squash high.
    cairo_translate(cr, cx - r * 0.32, cy - r * 0.42);
    cairo_scale(cr, 1.0, squash);
    circlePath(cr, 0, 0, r * 0.34);
    // cairo keeps the path as already transformed, so the spot stays an ellipse after the restore.
    // The restore has to come before the source is set, or it would bring back the old source.
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this only gives up ours. The gradient
    // remains cr's source after the return.
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

namespace {

// Three box-blur passes approximate a Gaussian; alpha-only so it stays cheap.
void blurAlpha(cairo_surface_t* s, int radius) {
    if (radius < 1) {
        return;
    }
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Holds an unblurred copy of the current row or column, because the window still needs old
    // values that the output has overwritten. The longer side is used so it fits both.
    std::vector<int> line(static_cast<size_t>(std::max(w, h)));
    const int span = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            unsigned char* row = data + y * stride;
            for (int x = 0; x < w; ++x) {
                line[x] = row[x];
            }
            int sum = 0;
            // Fills the window for the first pixel, repeating the edge pixel outside the image.
            // With radius 2 that is three times line[0], then line[1] and line[2], five samples to
            // match span.
            for (int k = -radius; k <= radius; ++k) {
                sum += line[std::clamp(k, 0, w - 1)];
            }
            for (int x = 0; x < w; ++x) {
                row[x] = static_cast<unsigned char>(sum / span);
                // Slides the window one pixel: the sample entering on the right is added and the
                // one leaving on the left is taken off, with the same edge repeat as above.
                sum += line[std::min(x + radius + 1, w - 1)] - line[std::max(x - radius, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                line[y] = data[y * stride + x];
            }
            int sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                sum += line[std::clamp(k, 0, h - 1)];
            }
            for (int y = 0; y < h; ++y) {
                data[y * stride + x] = static_cast<unsigned char>(sum / span);
                sum += line[std::min(y + radius + 1, h - 1)] - line[std::max(y - radius, 0)];
            }
        }
    }
    // The bytes were changed behind cairo's back, so it must be told before it uses the surface
    // again, as it was flushed before the first read.
    cairo_surface_mark_dirty(s);
}

// The target must be an image surface, since its size is read to make a mask of equal size. `path`
// should only add a path; the fill happens here, on a second context, so cr's own current path is
// untouched.
void blurredMask(cairo_t* cr, const std::function<void(cairo_t*)>& path, double blur, double dx,
                 double dy, Rgb color, double alpha, cairo_operator_t op) {
    cairo_surface_t* target = cairo_get_target(cr);
    const int w = cairo_image_surface_get_width(target);
    const int h = cairo_image_surface_get_height(target);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_set_matrix(m, &matrix);
    // The offset is applied under the caller's matrix and so scales with it, while the blur radius
    // is in mask pixels and does not.
    cairo_translate(m, dx, dy);
    path(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    // Each of the three passes reaches one radius further, so a blur of 12 gives radius 6 and
    // spreads up to 18 pixels. A blur below 1 rounds to radius 0 and leaves the edge sharp.
    blurAlpha(mask, static_cast<int>(std::lround(blur / 2)));
    cairo_save(cr);
    // The mask already contains the caller's transform; with the identity matrix its pixels land
    // one to one on the target.
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, op);
    setColor(cr, color, alpha);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

}  // namespace

void softShadow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double blur, double dx,
                double dy, Rgb color, double alpha) {
    blurredMask(cr, path, blur, dx, dy, color, alpha, CAIRO_OPERATOR_OVER);
}

void softGlow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double blur, Rgb color,
              double alpha) {
    // Adding brightens what is already there, including the area inside the shape.
    blurredMask(cr, path, blur, 0, 0, color, alpha, CAIRO_OPERATOR_ADD);
}

void candyPanel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb base,
                double shadowAlpha) {
    // The body is shortened by lift and the base is moved down by it, so both stay within h. For h
    // = 100, lift is 6, the body covers 0..94 and the base 6..100.
    const double lift = std::max(2.0, h * 0.06);
    if (shadowAlpha > 0) {
        softShadow(
            cr, [&](cairo_t* c) { roundedRect(c, x, y, w, h - lift, r); }, lift * 2.2, 0,
            lift * 0.8, Rgb{0, 0, 0}, shadowAlpha);
    }
    // The darker base under the body reads as the panel's thickness.
    roundedRect(cr, x, y + lift, w, h - lift, r);
    setColor(cr, shade(base, -0.45));
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h - lift, r);
    fillVertical(cr, y, y + h - lift, shade(base, 0.18), shade(base, -0.12));
    // fillVertical kept the body's path; without this the sheen would fill the whole body as well.
    cairo_new_path(cr);
    const double inset = std::max(2.0, r * 0.18);
    roundedRect(cr, x + inset, y + inset, w - 2 * inset, (h - lift) * 0.45, r - inset);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, y + inset, 0, y + (h - lift) * 0.5);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, sheen);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);
    // The stroke is 2 wide and centred 1 inside the edge, so the rim ends exactly at the body's
    // outline.
    roundedRect(cr, x + 1, y + 1, w - 2, h - lift - 2, r - 1);
    setColor(cr, shade(base, 0.45), 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and alternates between the two radii: five points give ten corners,
        // 36 degrees apart.
        const double a = -M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        if (i == 0) {
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        } else {
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
    cairo_close_path(cr);
}

}  // namespace assetgen
