/*
 * Paints the still pictures behind and around the board: backdrop, top bar, panels, strip, overlay
 * and buttons. The public vector functions build lists of named pictures by handing paintPicture a
 * name, a pixel size and a lambda that draws with cairo. Several lambdas capture locals by
 * reference, so they rely on being run before paintPicture returns. The functions that take fonts
 * read fonts.bold(), which is null until Fonts::load has run, so loading comes first. No drawing
 * state passes from one picture to the next here.
 */
#include <cmath>
#include <cstdint>

#include "Families.h"
#include "Icons.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr int kScreenW = 640;
constexpr int kScreenH = 1600;  // covers visible areas up to 320 x 800 pt (2.5:1 screens)
constexpr int kBarH = 160;
constexpr int kPanelW = 180;
constexpr int kPanelH = 140;
constexpr int kStripH = 96;
constexpr int kButtonH = 88;

// A tiny fixed-seed generator for star fields and scatter; same picture every build.
class Scatter {
  public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    // Steps the linear congruential state and returns a value in [0, 1). The unsigned product
    // wraps modulo 2^32, so the sequence is the same on every platform. The low bits of such a
    // generator repeat in short cycles, so they are shifted out and the top 24 are divided by 2^24
    // = 16777216.
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) / 16777216.0;
    }

  private:
    std::uint32_t state_;
};

void topBarPanel(cairo_t* cr, const Fonts& fonts, const char* caption, bool coin) {
    using namespace palette;
    const double w = kPanelW;
    const double h = kPanelH;
    roundedRect(cr, 8, 6, w - 16, h - 12, 26);
    fillVertical(cr, 6, h - 6, shade(kTwilight, 0.08), shade(kDusk, -0.1));
    // The stroke below outlines the path just filled, so fillVertical has to leave that path in
    // place.
    setColor(cr, shade(kTwilight, 0.35), 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Caption in the upper half, the game's number sits in the well below (20 pt under centre).
    TextStyle style;
    style.face = fonts.bold();
    style.size = 22;
    style.color = coin ? kGold : kCream;
    const double capY = 38;
    const double iconR = 13;
    const double textW = textWidth(cr, caption, style.face, style.size);
    // Centres icon and caption as one group. With a 60 px caption the group is 26 + 8 + 60 = 94
    // wide and starts at 90 - 47 = 43; the icon centre is 56, the text centre 107 and the right
    // end 137, which leaves 43 on that side too.
    const double total = iconR * 2 + 8 + textW;
    const double left = w / 2 - total / 2;
    if (coin) {
        icons::coin(cr, left + iconR, capY, iconR);
    } else {
        icons::crown(cr, left + iconR, capY + 1, iconR, kGold);
    }
    drawText(cr, caption, left + iconR * 2 + 8 + textW / 2, capY, style);
    roundedRect(cr, 20, 86, w - 40, 46, 20);
    setColor(cr, kInk, 0.55);
    cairo_fill(cr);
}

// A bottom-bar button: a rounded candy face with its content drawn by `content`.
Picture bottomButton(const char* name, int w, Rgb base,
                     const std::function<void(cairo_t*, double, double)>& content) {
    return paintPicture(name, w, kButtonH, [&](cairo_t* cr) {
        candyPanel(cr, 4, 4, w - 8, kButtonH - 6, 22, base, 0.5);
        content(cr, w / 2.0, (kButtonH - 6) / 2.0 + 1);
    });
}

}  // namespace

void drawBackdrop(cairo_t* cr, int w, int h) {
    using namespace palette;
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, hex(0x1c2150), kNight);
    // Drops the backdrop rectangle. cairo_paint neither uses nor clears the path, so it would
    // otherwise survive the glows and be filled along with the first star.
    cairo_new_path(cr);
    // Big soft glows give depth without competing with the board.
    const struct {
        double x, y, r;
        Rgb c;
        double a;
    } glows[] = {{0.15, 0.18, 0.6, kViolet, 0.22},
                 {0.9, 0.45, 0.55, kSky, 0.14},
                 {0.3, 0.85, 0.7, hex(0x7a3cc4), 0.18}};
    for (const auto& g : glows) {
        // Centres are fractions of width and height, but the radius depends on the width alone: at
        // 640 x 1600 the first glow sits at (96, 288) with radius 384.
        const double gx = g.x * w;
        const double gy = g.y * h;
        const double gr = g.r * w;
        cairo_pattern_t* p = cairo_pattern_create_radial(gx, gy, 0, gx, gy, gr);
        cairo_pattern_add_color_stop_rgba(p, 0, g.c.r, g.c.g, g.c.b, g.a);
        cairo_pattern_add_color_stop_rgba(p, 1, g.c.r, g.c.g, g.c.b, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    }
    Scatter rng(0x5eed1234u);
    // One star per 3500 square pixels: 640 x 1600 gives 1024000 / 3500 = 292 after integer
    // division.
    const int stars = w * h / 3500;
    for (int i = 0; i < stars; ++i) {
        const double x = rng.next() * w;
        const double y = rng.next() * h;
        // The product of two draws leans towards 0, so small stars dominate; radii run from 0.6 to
        // just under 2.8. A star uses five draws in all, so adding or removing one changes the
        // stars after it.
        const double r = 0.6 + rng.next() * rng.next() * 2.2;
        circlePath(cr, x, y, r);
        setColor(cr, kCream, 0.18 + rng.next() * 0.5);
        cairo_fill(cr);
    }
}

std::vector<Picture> hudPictures(const Fonts& fonts) {
    using namespace palette;
    std::vector<Picture> out;
    out.push_back(paintPicture("game_bg.png", kScreenW, kScreenH,
                               [](cairo_t* cr) { drawBackdrop(cr, kScreenW, kScreenH); }));
    out.push_back(paintPicture("title_bg.png", kScreenW, kBarH, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, kScreenW, kBarH - 10);
        fillVertical(cr, 0, kBarH - 10, shade(kDusk, -0.2), kDusk);
        cairo_new_path(cr);
        // A soft light behind the score in the middle of the bar.
        cairo_save(cr);
        // Clips to the rows above the accent line at y = 147. The translate and scale must be in
        // force when the source is set, since cairo ties the pattern to the matrix of that moment;
        // they turn the 70 px circle into an ellipse with half-axes 154 and 70.
        cairo_rectangle(cr, 0, 0, kScreenW, kBarH - 13);
        cairo_clip(cr);
        cairo_translate(cr, kScreenW / 2.0, (kBarH - 13) / 2.0);
        cairo_scale(cr, 2.2, 1.0);
        cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 70);
        cairo_pattern_add_color_stop_rgba(glow, 0, kSky.r, kSky.g, kSky.b, 0.22);
        cairo_pattern_add_color_stop_rgba(glow, 1, kSky.r, kSky.g, kSky.b, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        cairo_restore(cr);
        // A soft shadow under the bar's lower edge lifts it off the board.
        cairo_rectangle(cr, 0, kBarH - 10, kScreenW, 10);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, kBarH - 10, 0, kBarH);
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.45);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_rectangle(cr, 0, kBarH - 13, kScreenW, 3);
        setColor(cr, kSky, 0.7);
        cairo_fill(cr);
    }));
    out.push_back(paintPicture("best_bg.png", kPanelW, kPanelH,
                               [&](cairo_t* cr) { topBarPanel(cr, fonts, "BEST", false); }));
    out.push_back(paintPicture("coins_bg.png", kPanelW, kPanelH,
                               [&](cairo_t* cr) { topBarPanel(cr, fonts, "COINS", true); }));
    out.push_back(paintPicture("black_bg.png", kScreenW, kStripH, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, kScreenW, kStripH);
        fillVertical(cr, 0, kStripH, shade(kDusk, -0.05), shade(kNight, -0.3));
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, kScreenW, 3);
        setColor(cr, kSky, 0.6);
        cairo_fill(cr);
    }));
    out.push_back(paintPicture("redLine.png", kScreenW, 12, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, kScreenW, 12);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 12);
        cairo_pattern_add_color_stop_rgba(p, 0, kCoral.r, kCoral.g, kCoral.b, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.55, 0.6, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, kCoral.r, kCoral.g, kCoral.b, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }));
    return out;
}

std::vector<Picture> overlayPictures() {
    using namespace palette;
    std::vector<Picture> out;
    // A honeycomb of soft dots on an indigo haze, unlike the board's square cells so it never
    // reads as one. The play screen lays it over its backdrop at low opacity; the overlay
    // screens show it dimmed over black, where the haze keeps them blue.
    out.push_back(paintPicture("bg_image.png", kScreenW, kScreenH, [](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
        fillVertical(cr, 0, kScreenH, mix(kSky, kViolet, 0.4), kViolet, 0.35);
        cairo_new_path(cr);
        const double pitch = 40;
        // 0.866 is the sine of 60 degrees: with odd rows shifted by half a pitch, diagonal
        // neighbours are sqrt(20^2 + 34.64^2) = 40 apart, the same as neighbours in a row.
        const double rowPitch = pitch * 0.866;
        // Both loops run past the edge so that dots cut by the border are still drawn; here that
        // makes 48 rows of 17.
        for (int row = 0; row * rowPitch < kScreenH + pitch; ++row) {
            const double y = row * rowPitch;
            const double fade = 0.3 + 0.7 * (1.0 - y / kScreenH);
            for (int col = 0; col * pitch < kScreenW + pitch; ++col) {
                const double x = col * pitch + (row % 2) * pitch / 2;
                circlePath(cr, x, y, 5.5);
            }
            // The alpha depends on the row, so each row is filled separately: 0.45 at the top,
            // 0.135 by y = 1600.
            setColor(cr, mix(kCream, kSky, 0.4), 0.45 * fade);
            cairo_fill(cr);
        }
        // Darkens the edges. The corners lie about 862 px from the centre, so they get (862 - 192)
        // / (1120 - 192) * 0.5, roughly 0.36 black.
        cairo_pattern_t* v =
            cairo_pattern_create_radial(kScreenW / 2.0, kScreenH / 2.0, kScreenW * 0.3,
                                        kScreenW / 2.0, kScreenH / 2.0, kScreenH * 0.7);
        cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.5);
        cairo_set_source(cr, v);
        cairo_paint(cr);
        cairo_pattern_destroy(v);
    }));
    return out;
}

std::vector<Picture> buttonPictures(const Fonts& fonts) {
    using namespace palette;
    std::vector<Picture> out;
    TextStyle label;
    label.face = fonts.bold();
    label.size = 26;
    label.color = kCream;
    label.shadowDy = 2;
    out.push_back(
        bottomButton("ad_1_button.png", 128, kMint, [&](cairo_t* cr, double cx, double cy) {
            icons::ball(cr, cx - 24, cy, 17, kCream);
            drawText(cr, "+3", cx + 22, cy - 1, label);
            icons::film(cr, cx + 40, cy - 26, 11, kNight, kGold);
        }));
    out.push_back(
        bottomButton("ad_2_button.png", 128, kGoldDeep, [&](cairo_t* cr, double cx, double cy) {
            icons::coin(cr, cx - 24, cy, 17);
            drawText(cr, "+5", cx + 22, cy - 1, label);
            icons::film(cr, cx + 40, cy - 26, 11, kNight, kGold);
        }));
    out.push_back(bottomButton(
        "shop_button.png", kButtonH, kViolet,
        [](cairo_t* cr, double cx, double cy) { icons::cart(cr, cx - 2, cy, 24, kCream); }));
    out.push_back(bottomButton(
        "pause_button.png", kButtonH, kSky,
        [](cairo_t* cr, double cx, double cy) { icons::pause(cr, cx, cy, 22, kCream); }));
    // The skill button: the game writes its countdown across the middle, so the bomb sits
    // at the left end.
    out.push_back(paintPicture("kill_button.png", 300, 84, [](cairo_t* cr) {
        candyPanel(cr, 4, 4, 292, 78, 30, kCoral, 0.5);
        icons::bomb(cr, 32, 46, 19);
    }));
    const int round = 76;
    // Builds a round button from a shadow, a dark disc and a lighter face of the same radius, 33,
    // placed 3 px higher (y 37 against 40), so the dark disc shows as a lip below. The face covers
    // y 4 to 70, the same span as its gradient.
    auto roundButton = [&](const char* name, Rgb base,
                           const std::function<void(cairo_t*, double)>& icon) {
        out.push_back(paintPicture(name, round, round, [&](cairo_t* cr) {
            const double c = round / 2.0;
            softShadow(
                cr, [&](cairo_t* g) { circlePath(g, c, c + 2, c - 6); }, 6, 0, 2, Rgb{0, 0, 0},
                0.5);
            circlePath(cr, c, c + 2, c - 5);
            setColor(cr, shade(base, -0.45));
            cairo_fill(cr);
            circlePath(cr, c, c - 1, c - 5);
            fillVertical(cr, 4, round - 6, shade(base, 0.2), shade(base, -0.1));
            setColor(cr, shade(base, 0.5), 0.6);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            icon(cr, c);
        }));
    };
    roundButton("tapFast.png", kGoldDeep,
                [](cairo_t* cr, double c) { icons::fastForward(cr, c + 2, c - 1, 22, kCream); });
    roundButton("tabBack.png", kSky,
                [](cairo_t* cr, double c) { icons::recall(cr, c, c - 3, 24, kCream); });
    return out;
}

}  // namespace assetgen
