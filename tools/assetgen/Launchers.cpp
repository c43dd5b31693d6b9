/*
 * Paints the launcher monsters in two poses and their matching balls, for skin 0 and the six
 * numbered skins. The picture functions loop over the skins and pass paintPicture a painter;
 * drawMonster and drawSkinBall do the drawing, and both take their colour from skinColor, which
 * keeps a monster and its ball alike. A monster is painted back to front, so the order of steps is
 * what puts crest roots, feet and arms behind the body. Its offsets are fractions of the sprite
 * size, and y grows downwards. The skin number also picks the crest, the markings and the ball's
 * emblem.
 */
#include <cmath>
#include <string>

#include "Families.h"
#include "Icons.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr int kLauncher = 100;
constexpr int kBall = 100;

// Adds an ellipse to the path by scaling a unit circle. The points are transformed as they are
// added and the path outlives cairo_restore, so a later stroke gets an even width instead of one
// stretched by rx and ry. Neither radius may be 0, since cairo rejects a matrix that can't be
// inverted.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The body: a soft squircle, a little wider at the bottom.
void bodyPath(cairo_t* cr, double cx, double cy, double w, double h) {
    const double top = cy - h / 2;
    const double bottom = cy + h / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, top);
    // Runs clockwise from the top centre through four curves. The sides are widest at cy + 0.12h,
    // below the middle. The handles on either side of that point are vertical, and those at top
    // and bottom are horizontal, so the curves meet without a corner.
    cairo_curve_to(cr, cx + w * 0.42, top, cx + w * 0.5, cy - h * 0.2, cx + w * 0.5, cy + h * 0.12);
    cairo_curve_to(cr, cx + w * 0.5, bottom - h * 0.02, cx + w * 0.3, bottom, cx, bottom);
    cairo_curve_to(cr, cx - w * 0.3, bottom, cx - w * 0.5, bottom - h * 0.02, cx - w * 0.5,
                   cy + h * 0.12);
    cairo_curve_to(cr, cx - w * 0.5, cy - h * 0.2, cx - w * 0.42, top, cx, top);
    cairo_close_path(cr);
}

// Draws one eye, closed when happy and open otherwise. look shifts the pupil sideways by 0.15r per
// unit; within -1 to 1 the pupil stays inside the white, as it reaches at most about 0.81r from
// the centre.
void eye(cairo_t* cr, double cx, double cy, double r, bool happy, double look) {
    if (happy) {
        // Closed, smiling eyes: "^ ^".
        cairo_set_line_width(cr, r * 0.45);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, palette::kInk);
        // With y pointing down, the angles from 207 to 333 degrees pass over the top, so this is
        // an arch rather than a bowl.
        cairo_arc(cr, cx, cy + r * 0.35, r * 0.75, M_PI * 1.15, M_PI * 1.85);
        cairo_stroke(cr);
        return;
    }
    circlePath(cr, cx, cy, r);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    circlePath(cr, cx + look * r * 0.15, cy - r * 0.18, r * 0.58);
    setColor(cr, palette::kInk);
    cairo_fill(cr);
    circlePath(cr, cx + look * r * 0.15 + r * 0.2, cy - r * 0.4, r * 0.2);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
}

// The crest that tells the skins apart, drawn behind the body.
void crest(cairo_t* cr, int skin, double cx, double top, double s, Rgb body) {
    // top is the body's upper edge and s the sprite size. Each shape starts a little below top, so
    // that the body painted later overlaps its root and hides the joint.
    const Rgb dark = shade(body, -0.25);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (skin) {
        case 1: {  // antenna with a glowing bulb
            cairo_set_line_width(cr, s * 0.035);
            setColor(cr, dark);
            cairo_move_to(cr, cx, top + s * 0.05);
            cairo_curve_to(cr, cx, top - s * 0.08, cx + s * 0.08, top - s * 0.1, cx + s * 0.1,
                           top - s * 0.14);
            cairo_stroke(cr);
            icons::ball(cr, cx + s * 0.11, top - s * 0.15, s * 0.065, palette::kGold);
            break;
        }
        case 2: {  // long rabbit ears
            for (int side = -1; side <= 1; side += 2) {
                cairo_save(cr);
                // Moving the origin to the ear's root first makes the rotation pivot there. side
                // flips the angle, so the ears lean outwards by 0.25 rad, about 14 degrees. Both
                // ellipses share this frame, which keeps the inner ear aligned with the outer one.
                cairo_translate(cr, cx + side * s * 0.14, top + s * 0.04);
                cairo_rotate(cr, side * 0.25);
                ellipsePath(cr, 0, -s * 0.14, s * 0.08, s * 0.19);
                setColor(cr, body);
                cairo_fill(cr);
                ellipsePath(cr, 0, -s * 0.13, s * 0.04, s * 0.13);
                setColor(cr, hex(0xffd0e4));
                cairo_fill(cr);
                cairo_restore(cr);
            }
            break;
        }
        case 3: {  // two little horns
            for (int side = -1; side <= 1; side += 2) {
                cairo_move_to(cr, cx + side * s * 0.08, top + s * 0.06);
                cairo_curve_to(cr, cx + side * s * 0.12, top - s * 0.06, cx + side * s * 0.2,
                               top - s * 0.1, cx + side * s * 0.24, top - s * 0.08);
                cairo_curve_to(cr, cx + side * s * 0.22, top, cx + side * s * 0.22, top + s * 0.05,
                               cx + side * s * 0.2, top + s * 0.1);
                cairo_close_path(cr);
                setColor(cr, palette::kCream);
                cairo_fill(cr);
            }
            break;
        }
        case 4: {  // cat ears
            for (int side = -1; side <= 1; side += 2) {
                cairo_move_to(cr, cx + side * s * 0.05, top + s * 0.05);
                cairo_line_to(cr, cx + side * s * 0.26, top - s * 0.1);
                cairo_line_to(cr, cx + side * s * 0.33, top + s * 0.14);
                cairo_close_path(cr);
                // A stroke in the body's own colour, with round joins, softens the points of the
                // ear.
                cairo_set_line_width(cr, s * 0.04);
                setColor(cr, body);
                cairo_fill_preserve(cr);
                cairo_stroke(cr);
                cairo_move_to(cr, cx + side * s * 0.13, top + s * 0.06);
                cairo_line_to(cr, cx + side * s * 0.25, top - s * 0.03);
                cairo_line_to(cr, cx + side * s * 0.28, top + s * 0.1);
                cairo_close_path(cr);
                setColor(cr, hex(0xffe2a8));
                cairo_fill(cr);
            }
            break;
        }
        case 5: {  // a crown of three points
            cairo_move_to(cr, cx - s * 0.2, top + s * 0.08);
            cairo_line_to(cr, cx - s * 0.22, top - s * 0.1);
            cairo_line_to(cr, cx - s * 0.1, top - s * 0.01);
            cairo_line_to(cr, cx, top - s * 0.15);
            cairo_line_to(cr, cx + s * 0.1, top - s * 0.01);
            cairo_line_to(cr, cx + s * 0.22, top - s * 0.1);
            cairo_line_to(cr, cx + s * 0.2, top + s * 0.08);
            cairo_close_path(cr);
            cairo_set_line_width(cr, s * 0.025);
            fillVertical(cr, top - s * 0.15, top + s * 0.08, shade(palette::kGold, 0.3),
                         palette::kGoldDeep);
            setColor(cr, shade(palette::kGoldDeep, -0.2));
            cairo_stroke(cr);
            break;
        }
        case 6: {  // a flame-like tuft
            for (int i = -1; i <= 1; ++i) {
                const double x = cx + i * s * 0.1;
                const double h = i == 0 ? 0.2 : 0.13;
                cairo_move_to(cr, x - s * 0.07, top + s * 0.08);
                cairo_curve_to(cr, x - s * 0.08, top - s * h * 0.4, x + s * 0.02, top - s * h * 0.6,
                               x + i * s * 0.04, top - s * h);
                cairo_curve_to(cr, x + s * 0.09, top - s * h * 0.5, x + s * 0.08, top, x + s * 0.07,
                               top + s * 0.08);
                cairo_close_path(cr);
                fillVertical(cr, top - s * h, top + s * 0.08, palette::kGold, body);
                // Clears the tongue just filled; left in the path, it would be painted again
                // together with the next one.
                cairo_new_path(cr);
            }
            break;
        }
        default: {  // a little sprout
            cairo_set_line_width(cr, s * 0.03);
            setColor(cr, shade(body, -0.35));
            cairo_move_to(cr, cx, top + s * 0.04);
            cairo_line_to(cr, cx, top - s * 0.06);
            cairo_stroke(cr);
            for (int side = -1; side <= 1; side += 2) {
                cairo_save(cr);
                cairo_translate(cr, cx + side * s * 0.05, top - s * 0.07);
                cairo_rotate(cr, side * 0.6);
                ellipsePath(cr, 0, 0, s * 0.06, s * 0.03);
                setColor(cr, palette::kMint);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            break;
        }
    }
}

// Cheeks, freckles or stripes: a second cue besides the crest.
void markings(cairo_t* cr, int skin, double cx, double cy, double s, Rgb body) {
    switch (skin) {
        case 3:  // freckles
            for (int i = 0; i < 3; ++i) {
                // Three dots a side, the middle one 0.02s lower. Left offsets are -0.24, -0.205
                // and -0.17, right ones 0.17, 0.205 and 0.24, so the cheeks mirror each other; all
                // six share one fill.
                circlePath(cr, cx - s * 0.24 + i * s * 0.035, cy + s * 0.08 + (i % 2) * s * 0.02,
                           s * 0.012);
                circlePath(cr, cx + s * 0.17 + i * s * 0.035, cy + s * 0.08 + (i % 2) * s * 0.02,
                           s * 0.012);
            }
            setColor(cr, shade(body, -0.35));
            cairo_fill(cr);
            break;
        case 6:  // belly patch
            ellipsePath(cr, cx, cy + s * 0.2, s * 0.18, s * 0.11);
            setColor(cr, shade(body, 0.4), 0.8);
            cairo_fill(cr);
            break;
        case 5:  // tiny fangs drawn with the mouth; a belly star here
            starPath(cr, cx, cy + s * 0.23, s * 0.07, s * 0.03);
            setColor(cr, shade(body, 0.45), 0.9);
            cairo_fill(cr);
            break;
        default:  // rosy cheeks
            circlePath(cr, cx - s * 0.23, cy + s * 0.08, s * 0.05);
            circlePath(cr, cx + s * 0.23, cy + s * 0.08, s * 0.05);
            setColor(cr, hex(0xff6f91), 0.45);
            cairo_fill(cr);
            break;
    }
}

}  // namespace

// Skins 1 to 6 read entries 0 to 5 of kSkins. Any other number, such as 0, -1 or 7, gets the
// default colour, so the index can't leave that range.
Rgb skinColor(int skin) {
    return skin >= 1 && skin <= 6 ? palette::kSkins[skin - 1] : palette::kDefaultSkin;
}

void drawMonster(cairo_t* cr, int skin, double x, double y, double size, bool firing) {
    const Rgb body = skinColor(skin);
    const double s = size;
    const double cx = x + s / 2;
    // Firing stretches the body up and lifts the arms.
    const double bw = s * (firing ? 0.66 : 0.72);
    const double bh = s * (firing ? 0.66 : 0.6);
    // The lower edge stays at 0.9 of the size while the height changes, so the body stretches
    // upwards only. At size 100 the resting body is 72 x 60 with its top at 30 and centre at 60;
    // firing makes it 66 x 66 with top 24 and centre 57.
    const double bottom = y + s * 0.9;
    const double cy = bottom - bh / 2;
    const double top = cy - bh / 2;

    softShadow(
        cr, [&](cairo_t* c) { ellipsePath(c, cx, bottom + s * 0.02, bw * 0.45, s * 0.05); },
        s * 0.06, 0, 0, Rgb{0, 0, 0}, 0.5);
    crest(cr, skin, cx, top, s, body);
    // Feet.
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, cx + side * bw * 0.22, bottom - s * 0.01, s * 0.09, s * 0.05);
        setColor(cr, shade(body, -0.3));
        cairo_fill(cr);
    }
    // Arms: down at the sides at rest, thrown up when firing.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        // The origin moves to the shoulder so that the arm turns about it. In this turned frame
        // the ellipse is set 0.05s below the shoulder at rest and 0.07s above it when firing.
        cairo_translate(cr, cx + side * bw * 0.47, cy + s * (firing ? -0.02 : 0.06));
        cairo_rotate(cr, side * (firing ? -0.9 : 0.5));
        ellipsePath(cr, 0, firing ? -s * 0.07 : s * 0.05, s * 0.055, s * 0.1);
        setColor(cr, shade(body, -0.12));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    bodyPath(cr, cx, cy, bw, bh);
    fillRadial(cr, cx - bw * 0.18, cy - bh * 0.3, bw * 0.85, shade(body, 0.35), shade(body, -0.2));
    // Reuses the body path for the outline, so nothing may clear the path between the fill and the
    // stroke.
    setColor(cr, shade(body, -0.45));
    cairo_set_line_width(cr, s * 0.02);
    cairo_stroke(cr);
    // Sheen on the head.
    ellipsePath(cr, cx - bw * 0.18, top + bh * 0.16, bw * 0.16, bh * 0.07);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
    cairo_fill(cr);
    markings(cr, skin, cx, cy, s, body);

    const double eyeY = cy - bh * 0.12;
    const double eyeR = s * (skin == 3 ? 0.1 : 0.085);
    eye(cr, cx - bw * 0.2, eyeY, eyeR, firing, 0);
    eye(cr, cx + bw * 0.2, eyeY, eyeR, firing, 0);

    // Mouth: a smile at rest, a wide open "O" when firing.
    const double my = cy + bh * 0.16;
    if (firing) {
        ellipsePath(cr, cx, my + s * 0.01, s * 0.09, s * 0.075);
        setColor(cr, hex(0x5a1630));
        cairo_fill(cr);
        ellipsePath(cr, cx, my + s * 0.05, s * 0.05, s * 0.025);
        setColor(cr, hex(0xff7a9a));
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, s * 0.028);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, palette::kInk);
        cairo_arc(cr, cx, my - s * 0.03, s * 0.07, M_PI * 0.2, M_PI * 0.8);
        cairo_stroke(cr);
        // Fangs belong to the resting mouth only. They are drawn here and not in markings because
        // they have to lie on top of the smile line.
        if (skin == 5) {
            for (int side = -1; side <= 1; side += 2) {
                cairo_move_to(cr, cx + side * s * 0.04, my + s * 0.02);
                cairo_line_to(cr, cx + side * s * 0.02, my + s * 0.055);
                cairo_line_to(cr, cx + side * s * 0.005, my + s * 0.03);
                cairo_close_path(cr);
                setColor(cr, hex(0xffffff));
                cairo_fill(cr);
            }
        }
    }
}

// Paints the shading, then the emblem clipped to the ball, then gloss and rim over both. A skin
// without a case, such as 0, gets no emblem.
void drawSkinBall(cairo_t* cr, int skin, double cx, double cy, double r) {
    const Rgb color = skinColor(skin);
    circlePath(cr, cx, cy, r);
    // The light centre is up and to the left by about 0.53r, so the far rim is 1.53r away; the
    // 1.6r radius therefore brings that rim almost to the dark colour.
    fillRadial(cr, cx - r * 0.35, cy - r * 0.4, r * 1.6, shade(color, 0.6), shade(color, -0.35));
    cairo_new_path(cr);
    // Each skin's ball carries a small emblem of its own.
    cairo_save(cr);
    // Needed for the band and the waves, whose ends lie on the rim or beyond it: without the clip
    // their round caps would stick out of the ball.
    circlePath(cr, cx, cy, r);
    cairo_clip(cr);
    const Rgb mark = shade(color, 0.75);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (skin) {
        case 1:
            cairo_set_line_width(cr, r * 0.22);
            setColor(cr, mark, 0.8);
            cairo_move_to(cr, cx - r, cy + r * 0.2);
            cairo_line_to(cr, cx + r, cy - r * 0.2);
            cairo_stroke(cr);
            break;
        case 2:
            circlePath(cr, cx, cy, r * 0.55);
            cairo_set_line_width(cr, r * 0.16);
            setColor(cr, mark, 0.8);
            cairo_stroke(cr);
            break;
        case 3:
            for (int i = 0; i < 3; ++i) {
                circlePath(cr, cx - r * 0.45 + i * r * 0.45, cy + r * 0.15, r * 0.14);
            }
            setColor(cr, mark, 0.85);
            cairo_fill(cr);
            break;
        case 4:
            starPath(cr, cx, cy + r * 0.05, r * 0.55, r * 0.24);
            setColor(cr, mark, 0.85);
            cairo_fill(cr);
            break;
        case 5:
            cairo_move_to(cr, cx, cy - r * 0.5);
            cairo_line_to(cr, cx + r * 0.45, cy);
            cairo_line_to(cr, cx, cy + r * 0.5);
            cairo_line_to(cr, cx - r * 0.45, cy);
            cairo_close_path(cr);
            setColor(cr, mark, 0.85);
            cairo_fill(cr);
            break;
        case 6:
            cairo_set_line_width(cr, r * 0.16);
            setColor(cr, mark, 0.8);
            for (int i = -1; i <= 1; ++i) {
                cairo_move_to(cr, cx - r, cy + i * r * 0.45);
                cairo_curve_to(cr, cx - r * 0.3, cy + i * r * 0.45 - r * 0.25, cx + r * 0.3,
                               cy + i * r * 0.45 + r * 0.25, cx + r, cy + i * r * 0.45);
                cairo_stroke(cr);
            }
            break;
        default:
            break;
    }
    cairo_restore(cr);
    ballGloss(cr, cx, cy, r, 0.62, 0.75);
    // A 3 px line centred 1.5 px inside the edge covers r - 3 to r, so the rim doesn't enlarge the
    // ball. These widths are pixels, not fractions of r, so the rim looks heavier on a small ball.
    circlePath(cr, cx, cy, r - 1.5);
    cairo_set_line_width(cr, 3);
    setColor(cr, shade(color, -0.5), 0.6);
    cairo_stroke(cr);
}

std::vector<Picture> launcherPictures() {
    std::vector<Picture> out;
    for (int skin = 0; skin <= 6; ++skin) {
        // Skin 0 has a stem of its own: the names run monster1_down.png, monster1_up.png,
        // card_1_down.png and so on to card_6_up.png, 14 in all, with the resting pose first.
        const std::string stem =
            skin == 0 ? std::string("monster1") : "card_" + std::to_string(skin);
        for (bool firing : {false, true}) {
            out.push_back(
                paintPicture(stem + (firing ? "_up.png" : "_down.png"), kLauncher, kLauncher,
                             [&](cairo_t* cr) { drawMonster(cr, skin, 0, 0, kLauncher, firing); }));
        }
    }
    return out;
}

std::vector<Picture> ballPictures() {
    std::vector<Picture> out;
    for (int skin = 0; skin <= 6; ++skin) {
        // The numbers don't line up across the two patterns: bg_ball_1.png is skin 0, while
        // ball_card_1.png is skin 1.
        const std::string name =
            skin == 0 ? std::string("bg_ball_1.png") : "ball_card_" + std::to_string(skin) + ".png";
        out.push_back(paintPicture(name, kBall, kBall, [&](cairo_t* cr) {
            // The radius is 50 - 2 = 48, which leaves a 2 px margin so the smoothed edge isn't cut
            // off at the picture's border.
            drawSkinBall(cr, skin, kBall / 2.0, kBall / 2.0, kBall / 2.0 - 2);
        }));
    }
    return out;
}

}  // namespace assetgen
