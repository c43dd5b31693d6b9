#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>

namespace assetgen {

// A colour with channels 0..1.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

/// 0xRRGGBB to a colour.
constexpr Rgb hex(std::uint32_t v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

/// Linear blend: t = 0 gives a, t = 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);
/// Blend towards white (t > 0) or black (t < 0) by |t|.
Rgb shade(Rgb c, double t);
/// Sets the cairo source to a flat colour.
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

/// Adds a rounded rectangle to the current path (pixels; radius clamped to fit).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
/// Adds a full circle to the current path.
void circlePath(cairo_t* cr, double cx, double cy, double r);
/// Fills the white gloss spot at the upper left of a ball of radius r centred at (cx, cy),
/// squashed vertically by `squash`; the current path must be empty.
void ballGloss(cairo_t* cr, double cx, double cy, double r, double squash, double alpha);
/// Fills the current path with a top-to-bottom gradient between y0 and y1, keeping the path.
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0);
/// Fills the current path with a radial gradient centred at (cx, cy), keeping the path.
void fillRadial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer,
                double alpha = 1.0);

/// Paints a soft shadow of the shape that `path` adds, blurred by `blur` pixels and moved by
/// (dx, dy), onto cr's target; draw it before the shape itself.
void softShadow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double blur, double dx,
                double dy, Rgb color, double alpha);
/// Paints a soft glow of the shape around it (a shadow with no offset, drawn additively).
void softGlow(cairo_t* cr, const std::function<void(cairo_t*)>& path, double blur, Rgb color,
              double alpha);

/// Draws a rounded "candy" panel: shadow, body gradient, top sheen and a thin rim.
void candyPanel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb base,
                double shadowAlpha = 0.45);

/// Five-pointed star path centred at (cx, cy).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5);

}  // namespace assetgen
