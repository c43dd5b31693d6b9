/*
 * Paints the artwork for the home screen, the dialogs, the round and pill-shaped buttons, the
 * reward labels, the all-clear banner and the pointing hand. screenPictures is the entry point: it
 * runs paintPicture once per picture, passing a lambda that draws with cairo, and collects the
 * results in one vector before adding those of menuBlocks. Within a lambda the order of calls is
 * the stacking order, so shadows and glows come first and icons and text last. Pictures of one
 * kind share a helper, which keeps their geometry identical and varies the colour, word or icon.
 */
#include <cmath>
#include <string>

#include "Families.h"
#include "Icons.h"
#include "Palette.h"

namespace assetgen {

namespace {

// Sizes in pixels. The helpers derive some positions from these and write others as plain numbers,
// such as the inner well's top at 100, so a new size means checking both.
constexpr int kPanelW = 540;
constexpr int kPanelH = 360;
constexpr int kPillW = 440;
constexpr int kPillH = 100;

// A wide pill button whose icon sits at the left; the game writes the button's word 20 pt
// right of the centre, so the right part stays clear.
Picture pillButton(const char* name, Rgb base, bool disabled,
                   const std::function<void(cairo_t*, double, double, Rgb)>& icon) {
    // The lambda captures pillButton's parameters by reference, so it has to run before this
    // function returns.
    return paintPicture(name, kPillW, kPillH, [&](cairo_t* cr) {
        const Rgb face = disabled ? palette::kSlate : base;
        candyPanel(cr, 6, 6, kPillW - 12, kPillH - 10, 40, face, disabled ? 0.3 : 0.5);
        // Works out to 49, two pixels above the middle of the 90-pixel panel that starts at y 6.
        // The disc and the icon share this centre.
        const double cy = (kPillH - 10) / 2.0 + 4;
        circlePath(cr, 62, cy, 30);
        setColor(cr, shade(face, -0.35), 0.6);
        cairo_fill(cr);
        // The icon gets its centre and colour from here, so one callback serves both the enabled
        // and the disabled button.
        icon(cr, 62, cy, disabled ? shade(palette::kCream, -0.25) : palette::kCream);
    });
}

// A dialog panel with a ribbon title across its top.
void dialogPanel(cairo_t* cr, const Fonts& fonts, const char* title, Rgb ribbon) {
    using namespace palette;
    // 360 - 34 - 26 = 300: the body runs from y 34 to 334. The 34 rows above leave room for the
    // ribbon to stick out, the 26 below for the shadow.
    const double bodyH = kPanelH - 34 - 26;
    softShadow(
        cr, [&](cairo_t* c) { roundedRect(c, 18, 34, kPanelW - 36, bodyH, 36); }, 14, 0, 6,
        Rgb{0, 0, 0}, 0.55);
    roundedRect(cr, 18, 34, kPanelW - 36, bodyH, 36);
    // The stroke that follows outlines this same shape, so it relies on fillVertical leaving the
    // path in place.
    fillVertical(cr, 34, 34 + bodyH, shade(kTwilight, 0.05), shade(kDusk, -0.1));
    setColor(cr, shade(kTwilight, 0.4), 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A darker well for the dialog's content, 16 pixels in from the body's sides and bottom: x 34
    // to 506, y 100 to 318.
    roundedRect(cr, 34, 100, kPanelW - 68, bodyH - 82, 24);
    setColor(cr, kInk, 0.35);
    cairo_fill(cr);
    // Painted after the body because it overlaps it: the ribbon covers y 6 to 82 while the body
    // starts at 34.
    candyPanel(cr, 90, 6, kPanelW - 180, 76, 30, ribbon, 0.45);
    TextStyle style;
    style.face = fonts.bold();
    style.size = 36;
    style.color = kCream;
    style.shadowDy = 3;
    drawText(cr, title, kPanelW / 2.0, 40, style);
}

}  // namespace

// Draws the word twice, centred on (cx, cy): first through drawText with outline and shadow, then
// as a bare glyph path filled with a gradient. Outline and shadow scale with `height`, so the logo
// keeps its proportions at different sizes. The second pass has to land exactly on the first, so
// both must use the same word, face and size.
void drawLogo(cairo_t* cr, const Fonts& fonts, double cx, double cy, double height) {
    using namespace palette;
    TextStyle style;
    style.face = fonts.bold();
    style.size = height;
    style.color = kCream;
    style.outline = height * 0.09;
    style.outlineColor = shade(kViolet, -0.35);
    style.shadowDy = height * 0.08;
    style.shadowAlpha = 0.5;
    drawText(cr, "TESSAVIL", cx, cy, style);
    // A gold sheen across the upper half of the letters.
    cairo_save(cr);
    cairo_set_font_face(cr, fonts.bold());
    cairo_set_font_size(cr, height);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, "TESSAVIL", &ext);
    // Centres the inked area rather than the advance box. The bearings run from the text origin to
    // the ink's top-left corner, so subtracting them gives the origin. With cy 190, an ink height
    // of 66 and a y bearing of -66, the baseline is 190 - 33 + 66 = 223.
    const double x = cx - ext.width / 2 - ext.x_bearing;
    const double y = cy - ext.height / 2 - ext.y_bearing;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, "TESSAVIL");
    cairo_pattern_t* p =
        cairo_pattern_create_linear(0, cy - ext.height / 2, 0, cy + ext.height / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, kGold.r, kGold.g, kGold.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 0.93, 0.7, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, kCream.r, kCream.g, kCream.b, 1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so ours can be dropped here;
    // cairo_restore then puts back the earlier source and font.
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

std::vector<Picture> screenPictures(const Fonts& fonts) {
    using namespace palette;
    std::vector<Picture> out;

    out.push_back(paintPicture("home_image.png", 600, 380, [&](cairo_t* cr) {
        // Blocks tumbling behind the title, a monster peeking over it.
        const struct {
            // Top-left corner and side before turning, then the angle in radians, where positive
            // turns clockwise because y points down. `tier` indexes kTiers, and the seven blocks
            // use each of 0 to 6 once.
            double x, y, s, a;
            int tier;
        } blocks[] = {{40, 40, 96, -0.25, 0}, {150, 8, 80, 0.15, 2}, {400, 20, 88, -0.12, 4},
                      {500, 70, 76, 0.3, 6},  {60, 250, 70, 0.2, 3}, {470, 250, 84, -0.2, 1},
                      {265, 270, 64, 0.1, 5}};
        for (const auto& b : blocks) {
            cairo_save(cr);
            // Moves the origin to the block's centre so that it turns in place, which is why the
            // drawing below starts at -s/2. The first block, at 40 with side 96, turns about (88,
            // 88).
            cairo_translate(cr, b.x + b.s / 2, b.y + b.s / 2);
            cairo_rotate(cr, b.a);
            softShadow(
                cr,
                [&](cairo_t* c) { roundedRect(c, -b.s / 2, -b.s / 2 + 6, b.s, b.s, b.s * 0.2); },
                10, 0, 4, Rgb{0, 0, 0}, 0.45);
            drawBlock(cr, -b.s / 2, -b.s / 2, b.s, kTiers[static_cast<size_t>(b.tier)]);
            cairo_restore(cr);
        }
        drawLogo(cr, fonts, 300, 190, 92);
        drawMonster(cr, 1, 248, 218, 104, false);
        icons::ball(cr, 150, 300, 14, kCream);
        icons::ball(cr, 190, 330, 10, kCream);
    }));

    out.push_back(paintPicture("home_play.png", 360, 360, [&](cairo_t* cr) {
        const double c = 180;
        softGlow(
            cr, [&](cairo_t* g) { circlePath(g, c, c, 150); }, 40, kMint, 0.5);
        // A darker disc 10 pixels lower; the face painted over it leaves a crescent at the bottom
        // that reads as the button's thickness.
        circlePath(cr, c, c + 10, 150);
        setColor(cr, shade(kMint, -0.5));
        cairo_fill(cr);
        circlePath(cr, c, c, 150);
        fillVertical(cr, 30, 330, shade(kMint, 0.3), shade(kMint, -0.15));
        setColor(cr, shade(kMint, 0.6), 0.8);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, c - 50, c - 105);
        // Squashes the circle into a highlight 140 wide and 63 high. The path is not part of the
        // state that cairo_restore brings back, so the ellipse survives it and is filled
        // afterwards in normal coordinates.
        cairo_scale(cr, 1.0, 0.45);
        circlePath(cr, 0, 0, 70);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
        cairo_fill(cr);
        icons::play(cr, c + 10, c - 26, 66, kCream);
        TextStyle word;
        word.face = fonts.bold();
        word.size = 54;
        word.color = kCream;
        word.shadowDy = 4;
        word.shadowAlpha = 0.3;
        drawText(cr, "PLAY", c, c + 78, word);
    }));

    // Paints a round button and appends it to `out`, so the order of the calls is the order of the
    // pictures. The face is 6 pixels above its dark base, which shows as a lip below, and `icon`
    // draws last, in picture coordinates.
    auto menuRound = [&](const char* name, Rgb base, const std::function<void(cairo_t*)>& icon) {
        out.push_back(paintPicture(name, 160, 160, [&](cairo_t* cr) {
            softShadow(
                cr, [](cairo_t* g) { circlePath(g, 80, 84, 68); }, 14, 0, 6, Rgb{0, 0, 0}, 0.5);
            circlePath(cr, 80, 84, 70);
            setColor(cr, shade(base, -0.45));
            cairo_fill(cr);
            circlePath(cr, 80, 78, 70);
            fillVertical(cr, 8, 148, shade(base, 0.25), shade(base, -0.1));
            setColor(cr, shade(base, 0.55), 0.7);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            icon(cr);
        }));
    };
    menuRound("home_shop.png", kViolet, [](cairo_t* cr) { icons::cart(cr, 78, 78, 44, kCream); });
    menuRound("sound_on.png", kSky,
              [](cairo_t* cr) { icons::speaker(cr, 84, 78, 46, kCream, true); });
    menuRound("sound_off.png", kSlate,
              [](cairo_t* cr) { icons::speaker(cr, 80, 78, 46, shade(kCream, -0.1), false); });

    out.push_back(paintPicture("pause_bg.png", kPanelW, kPanelH, [&](cairo_t* cr) {
        dialogPanel(cr, fonts, "PAUSED", kSky);
        icons::pause(cr, kPanelW / 2.0, 225, 60, shade(kCream, -0.05));
    }));
    out.push_back(paintPicture("result_bg.png", kPanelW, kPanelH, [&](cairo_t* cr) {
        dialogPanel(cr, fonts, "GAME OVER", kCoral);
        // Stars flank the score, which the game writes 20 pt above the centre.
        for (int side = -1; side <= 1; side += 2) {
            // The two sides mirror about x 270: large stars at 70 and 470, small ones at 100 and
            // 440. All four gather in one path, which a single fill after the loop paints.
            starPath(cr, kPanelW / 2.0 + side * 200, 140, 20, 8);
            starPath(cr, kPanelW / 2.0 + side * 170, 112, 11, 4.5);
        }
        setColor(cr, kGold, 0.9);
        cairo_fill(cr);
    }));
    out.push_back(paintPicture("title_best.png", 160, 56, [&](cairo_t* cr) {
        icons::crown(cr, 26, 28, 20, kGold);
        TextStyle style;
        style.face = fonts.bold();
        style.size = 30;
        style.color = kGold;
        style.shadowDy = 2;
        drawText(cr, "BEST", 100, 28, style);
    }));

    auto timer = [](cairo_t* cr, double cx, double cy, Rgb color) {
        cairo_set_line_width(cr, 6);
        setColor(cr, color);
        // Starts 0.5 radians past twelve o'clock and runs clockwise to 0.2 short of it, leaving a
        // gap of 0.7 radians, about 40 degrees. An arc is joined by a line to any current point,
        // so the path must be empty here; the cairo_fill in pillButton sees to that.
        cairo_arc(cr, cx, cy, 20, -M_PI / 2 + 0.5, -M_PI / 2 + 2 * M_PI - 0.2);
        cairo_stroke(cr);
        icons::play(cr, cx + 2, cy, 13, color);
    };
    out.push_back(pillButton("button_continue_10s.png", kMint, false, timer));
    out.push_back(pillButton("button_continue_0s.png", kMint, true, timer));
    out.push_back(pillButton("button_replay.png", kSky, false,
                             [](cairo_t* cr, double cx, double cy, Rgb color) {
                                 icons::replay(cr, cx, cy, 30, color);
                             }));

    // Shared by the two reward labels below. Each sets its own colour just before drawing; a
    // further label that did not would take over the colour of the one painted before it.
    TextStyle reward;
    reward.face = fonts.bold();
    reward.size = 44;
    reward.color = kCream;
    reward.outline = 4;
    reward.outlineColor = kInk;
    reward.shadowDy = 3;
    out.push_back(paintPicture("watch_ball.png", 220, 90, [&](cairo_t* cr) {
        softGlow(
            cr, [](cairo_t* g) { roundedRect(g, 30, 22, 160, 46, 23); }, 16, kMint, 0.35);
        icons::ball(cr, 50, 45, 30, kCream);
        reward.color = kMint;
        drawText(cr, "+3", 140, 45, reward);
    }));
    out.push_back(paintPicture("watch_coin.png", 220, 90, [&](cairo_t* cr) {
        softGlow(
            cr, [](cairo_t* g) { roundedRect(g, 30, 22, 160, 46, 23); }, 16, kGold, 0.35);
        icons::coin(cr, 50, 45, 30);
        reward.color = kGold;
        drawText(cr, "+5", 140, 45, reward);
    }));
    out.push_back(paintPicture("AllCleaner.png", 560, 200, [&](cairo_t* cr) {
        for (int i = 0; i < 9; ++i) {
            // Nine stars, 40 degrees apart on an ellipse of 250 by 80 around the picture's centre.
            // Their outer size cycles through 14, 11 and 8, so the furthest reach stays inside the
            // 560 by 200 picture.
            const double a = i * 2 * M_PI / 9 + 0.3;
            starPath(cr, 280 + std::cos(a) * 250, 100 + std::sin(a) * 80, 14 - (i % 3) * 3, 5);
            setColor(cr, i % 2 ? kGold : kCream, 0.9);
            // Filled inside the loop because the colour changes from star to star.
            cairo_fill(cr);
        }
        TextStyle style;
        style.face = fonts.bold();
        style.size = 84;
        style.color = kGold;
        style.outline = 9;
        style.outlineColor = shade(kViolet, -0.4);
        style.shadowDy = 7;
        style.shadowAlpha = 0.5;
        drawText(cr, "ALL CLEAR!", 280, 100, style);
    }));
    out.push_back(paintPicture("fingerDot.png", 72, 72, [](cairo_t* cr) {
        softGlow(
            cr, [](cairo_t* g) { circlePath(g, 36, 36, 24); }, 14, kCream, 0.5);
        circlePath(cr, 36, 36, 24);
        cairo_set_line_width(cr, 5);
        setColor(cr, kCream, 0.95);
        cairo_stroke(cr);
        circlePath(cr, 36, 36, 10);
        setColor(cr, kCream, 0.8);
        cairo_fill(cr);
    }));
    // A pointing hand; its fingertip sits 7 pt left of the picture's centre, where the game
    // moves it onto the dot.
    out.push_back(paintPicture("finger .png", 96, 120, [](cairo_t* cr) {
        // The index finger is 22 wide and centred on x 34, which is 14 pixels left of the
        // picture's centre at 48. Moving it shifts the fingertip off the spot the game lines up
        // with the dot.
        const double tipX = 48 - 14;
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Five overlapping rounded boxes, four fingers and the palm, form one path, used for the
        // shadow as well as for the hand itself.
        auto hand = [&](cairo_t* c) {
            roundedRect(c, tipX - 11, 6, 22, 64, 11);
            roundedRect(c, tipX + 8, 46, 20, 36, 10);
            roundedRect(c, tipX + 25, 52, 19, 34, 9.5);
            roundedRect(c, tipX + 41, 60, 17, 30, 8.5);
            roundedRect(c, tipX - 12, 58, 70, 56, 22);
        };
        softShadow(cr, hand, 8, 2, 4, Rgb{0, 0, 0}, 0.45);
        hand(cr);
        setColor(cr, kInk);
        cairo_set_line_width(cr, 7);
        // Stroking before filling matters: the fill hides the inner half of the line and the box
        // edges inside the hand, so just the outer 3.5 pixels remain as an outline.
        cairo_stroke_preserve(cr);
        // The winding rule keeps overlaps solid. Under even-odd, the stretch from y 58 to 70 where
        // index finger and palm overlap would become a hole.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        fillVertical(cr, 6, 114, hex(0xffffff), hex(0xe8e2f4));
        // Drops the hand's path; otherwise the fill for the fingernail would paint the whole hand
        // pink.
        cairo_new_path(cr);
        roundedRect(cr, tipX - 5, 12, 10, 10, 4);
        setColor(cr, hex(0xffd6e0));
        cairo_fill(cr);
    }));
    for (Picture& p : menuBlocks(fonts)) {
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace assetgen
