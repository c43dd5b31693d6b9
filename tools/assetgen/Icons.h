#pragma once

#include <cairo.h>

#include "Draw.h"

// Small reusable glyphs drawn straight into a picture; sizes in pixels, centred on (cx, cy).
namespace assetgen::icons {

/// A gold coin with a rim and an embossed star.
void coin(cairo_t* cr, double cx, double cy, double r);
/// A glossy ball of the given colour.
void ball(cairo_t* cr, double cx, double cy, double r, Rgb color);
/// A rounded play triangle fitting a circle of radius r.
void play(cairo_t* cr, double cx, double cy, double r, Rgb color);
/// Two rounded pause bars.
void pause(cairo_t* cr, double cx, double cy, double r, Rgb color);
/// A shopping cart.
void cart(cairo_t* cr, double cx, double cy, double r, Rgb color);
/// A speaker with sound waves, or crossed out when muted.
void speaker(cairo_t* cr, double cx, double cy, double r, Rgb color, bool on);
/// A film frame with a play triangle: "watch an advert".
void film(cairo_t* cr, double cx, double cy, double r, Rgb color, Rgb inner);
/// A bold check mark.
void check(cairo_t* cr, double cx, double cy, double r, Rgb color);
/// Two chevrons pointing right: fast forward.
void fastForward(cairo_t* cr, double cx, double cy, double r, Rgb color);
/// A downward hook arrow: call the balls home.
void recall(cairo_t* cr, double cx, double cy, double r, Rgb color);
/// A round bomb with a lit fuse.
void bomb(cairo_t* cr, double cx, double cy, double r);
/// A curved arrow looping back: replay.
void replay(cairo_t* cr, double cx, double cy, double r, Rgb color);
/// A left-pointing arrow: back.
void back(cairo_t* cr, double cx, double cy, double r, Rgb color);
/// A plus sign.
void plus(cairo_t* cr, double cx, double cy, double r, double thickness, Rgb color);
/// A crown, for the best score.
void crown(cairo_t* cr, double cx, double cy, double r, Rgb color);

}  // namespace assetgen::icons
