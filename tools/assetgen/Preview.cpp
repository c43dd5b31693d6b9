/*
 * Renders PNG pages for judging the generated pictures by eye. One function packs all pictures
 * with their names onto square pages: it works out the whole layout first and then paints page by
 * page. The other looks frames up by name and composes six game screens side by side at two pixels
 * per design point, then saves the full strip and each screen separately. Both only read the
 * sheets and loose pictures they are given, and both keep writing after a failed file and report
 * the failure in their result.
 */
#include "Preview.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Encoding.h"
#include "Palette.h"
#include "game/services/AssetNames.h"

namespace assetgen {

// Lays every frame of every sheet on dark pages with its name under it, to look at:
// <stem>_1.png, <stem>_2.png, ... Pictures taller than a page are shown at half size.
bool writeContactSheets(const std::string& path, const std::vector<const SpriteSheet*>& sheets,
                        const std::vector<Picture>& loose, const Fonts& fonts) {
    // Pointers, because a Picture cannot be copied; the layout keeps them until the pages are
    // painted, so the sources must stay unchanged until then.
    std::vector<const Picture*> all;
    for (const SpriteSheet* s : sheets) {
        for (const Picture& p : s->pictures()) {
            all.push_back(&p);
        }
    }
    for (const Picture& p : loose) {
        all.push_back(&p);
    }
    const int pageW = 1000;
    const int pageH = 1000;
    struct Place {
        const Picture* p;
        int x, y;
        double s;
    };
    // Starting with one page keeps pages.back() valid, and with no pictures at all one blank page
    // is still written.
    std::vector<std::vector<Place>> pages(1);
    int x = 10;
    int y = 10;
    int row = 0;
    for (const Picture* p : all) {
        // The limit is 700 pixels in either direction, not the page size. A 640 x 1138 picture is
        // drawn at 320 x 569 and takes a cell 593 high with its caption.
        const double s = p->height() > 700 || p->width() > 700 ? 0.5 : 1.0;
        // Narrow pictures still get 110 pixels, to leave width for the name; the 24 added to the
        // height below holds the caption line.
        const int w = std::max(static_cast<int>(p->width() * s), 110);
        const int h = static_cast<int>(p->height() * s) + 24;
        // Pictures fill rows from left to right. Cells of the minimum width advance x by 120, so
        // eight fit in a row, the last starting at 850.
        if (x + w > pageW) {
            x = 10;
            y += row + 10;
            row = 0;
        }
        // Tested after the row wrap, because that may have moved y. A tall picture can also
        // trigger this in the middle of a row, which is why x is reset here too.
        if (y + h > pageH) {
            pages.emplace_back();
            x = 10;
            y = 10;
            row = 0;
        }
        pages.back().push_back({p, x, y, s});
        x += w + 10;
        // The tallest cell so far decides how far the next row moves down.
        row = std::max(row, h);
    }
    TextStyle style;
    style.face = fonts.regular();
    style.size = 12;
    style.color = palette::kCream;
    // Drops a four-character extension without checking what it is: "contact.png" gives
    // contact_1.png, contact_2.png and so on.
    const std::string stem = path.size() > 4 ? path.substr(0, path.size() - 4) : path;
    bool ok = true;
    for (size_t i = 0; i < pages.size(); ++i) {
        Picture page("contact", pageW, pageH);
        cairo_t* cr = cairo_create(page.surface());
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.32);
        cairo_paint(cr);
        for (const Place& pl : pages[i]) {
            cairo_save(cr);
            cairo_translate(cr, pl.x, pl.y);
            cairo_scale(cr, pl.s, pl.s);
            cairo_set_source_surface(cr, pl.p->surface(), 0, 0);
            cairo_paint(cr);
            // Undoes the shift and scale, so the caption is placed in page pixels and its size is
            // the same under halved pictures.
            cairo_restore(cr);
            drawText(cr, "[" + pl.p->name() + "]", pl.x + pl.p->width() * pl.s / 2,
                     pl.y + pl.p->height() * pl.s + 12, style);
        }
        cairo_destroy(cr);
        ok = writeFile(stem + "_" + std::to_string(i + 1) + ".png", pngBytes(page.surface())) && ok;
    }
    return ok;
}

// Composes the play screen, the menu and the game-over screen from the frames, at the
// positions the game uses (320 x 569 points, y up), to judge the pictures together.
bool writeMockups(const std::string& path, const std::vector<const SpriteSheet*>& sheets,
                  const std::vector<Picture>& loose, const Fonts& fonts) {
    const double W = 320;
    const double H = 569;
    // Sheets are searched in order before the loose pictures, and the first match wins if a name
    // occurs twice. An unknown name gives null.
    auto find = [&](const std::string& name) -> const Picture* {
        for (const SpriteSheet* s : sheets) {
            for (const Picture& p : s->pictures()) {
                if (p.name() == name) {
                    return &p;
                }
            }
        }
        for (const Picture& p : loose) {
            if (p.name() == name) {
                return &p;
            }
        }
        return nullptr;
    };
    // Gives the size in design points, half the pixel size. The name must exist, because the
    // result of find is used directly; put, by contrast, skips unknown names.
    auto sizeOf = [&](const std::string& name) {
        const Picture* p = find(name);
        return std::pair<double, double>{p->width() / 2.0, p->height() / 2.0};
    };
    // Each screen is 640 x 1138 pixels and starts 660 after the one before, leaving a 20-pixel
    // gap; screen 2 begins at x = 1330.
    Picture page("mockups", 6 * 660, 1160);
    cairo_t* cr = cairo_create(page.surface());
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.32);
    cairo_paint(cr);
    // Draws frame `name` with its anchor (ax, ay) at design point (x, y) of screen `screen`.
    auto put = [&](int screen, const std::string& name, double x, double y, double ax = 0.5,
                   double ay = 0.5, double scale = 1, double alpha = 1) {
        const Picture* p = find(name);
        if (p == nullptr) {
            return;
        }
        cairo_save(cr);
        // The clip keeps oversized backgrounds and frames near an edge from spilling into the
        // neighbouring screen.
        cairo_rectangle(cr, 10 + screen * 660, 10, W * 2, H * 2);
        cairo_clip(cr);
        // Flips y, since cairo counts downwards: design y = 569 lands at pixel 10 and y = 0 at
        // pixel 1148.
        cairo_translate(cr, 10 + screen * 660 + x * 2, 10 + (H - y) * 2);
        cairo_scale(cr, scale, scale);
        // Offsetting after the scale keeps the anchor fixed at any size. With ay = 1 the vertical
        // offset is 0, so the frame hangs down from the point; with ay = 0 it stands on it.
        cairo_set_source_surface(cr, p->surface(), -ax * p->width(), -(1 - ay) * p->height());
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    };
    auto text = [&](int screen, const std::string& t, double x, double y, double size, bool bold,
                    Rgb color = palette::kCream) {
        TextStyle style;
        style.face = bold ? fonts.bold() : fonts.regular();
        // Sizes are given in design points, so they double like the positions do.
        style.size = size * 2;
        style.color = color;
        drawText(cr, t, 10 + screen * 660 + x * 2, 10 + (H - y) * 2, style);
    };
    // Overlay screens are scenes of their own: nothing but black under their backdrop.
    auto black = [&](int screen) {
        cairo_rectangle(cr, 10 + screen * 660, 10, W * 2, H * 2);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
    };
    // Play.
    put(0, "game_bg.png", W / 2, H / 2);
    put(0, "bg_image.png", W / 2, H / 2, 0.5, 0.5, 1, 70 / 255.0);
    const double bar = sizeOf("title_bg.png").second;
    // A centre half the bar's height below H puts its top edge on the top of the screen.
    put(0, "title_bg.png", W / 2, H - bar / 2);
    put(0, "best_bg.png", sizeOf("best_bg.png").first / 2, H - bar / 2);
    put(0, "coins_bg.png", W - sizeOf("coins_bg.png").first / 2, H - bar / 2);
    text(0, "128", W / 2, H - bar / 2, 30, true);
    text(0, "342", sizeOf("best_bg.png").first / 2, H - 60, 20, false);
    text(0, "57", W - sizeOf("coins_bg.png").first / 2, H - 60, 20, false);
    // These must match the palette's tier frame names exactly, including the space in "pink_100
    // .png", or put would leave the block out without an error.
    const char* const tiers[] = {"lightblue_5.png", "darkblue_10.png", "green_15.png",
                                 "orange_20.png",   "red_30.png",      "purple_50.png",
                                 "pink_100 .png"};
    // Parallel to the tiers; the row is added when drawing, so blocks of one tier show different
    // numbers.
    const int values[] = {4, 9, 13, 18, 27, 44, 120};
    const double w = 41;
    // Seven cells of 41 and six gaps of 5 take 317 points, leaving margins of 1.5 at the sides and
    // 126 above and below.
    const double ox = (W - 7 * w - 30) / 2;
    const double oy = (H - 7 * w - 30) / 2;
    for (int row = 2; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
            // A fixed pattern, so every run gives the same board. Row 2, column 0 gives 6, the
            // last tier, shown as 122; row 5, column 4 gives 8, the coin. A 7 in an odd row or an
            // 8 in any other row leaves the cell empty.
            const int k = (row * 3 + col * 5) % 9;
            const double x = ox + (w + 5) * col + w / 2;
            const double y = oy + (w + 5) * row + w / 2;
            if (k == 7 && row % 2 == 0) {
                put(0, "bg_ball_game.png", x, y);
            } else if (k == 8 && row == 5) {
                put(0, "bg_coin_game.png", x, y);
            } else if (k < 7) {
                put(0, tiers[k], x, y);
                text(0, std::to_string(values[k] + row), x, y, 20, false);
            }
        }
    }
    for (int i = 0; i < 5; ++i) {
        put(0, "ball_card_1.png", 120 + i * 14, 150 + i * 30, 0.5, 0.5, 0.32);
    }
    put(0, "redLine.png", W / 2, 90, 0.5, 0.5, 1, 0.8);
    put(0, "card_1_down.png", W / 2, 90);
    put(0, "tabBack.png", sizeOf("tabBack.png").first / 2 + 10, 115);
    put(0, "tapFast.png", sizeOf("tabBack.png").first + 10 + sizeOf("tapFast.png").second, 115);
    put(0, "kill_button.png", W - sizeOf("kill_button.png").first / 2, 110, 0.5, 0.5, 0.9);
    text(0, "kill 3 rows (5)", W - sizeOf("kill_button.png").first / 2, 110, 12, true);
    text(0, "x5", W / 2, 60, 15, false);
    const double strip = sizeOf("black_bg.png").second;
    // Anchored by its top left corner at its own height, so the strip rests on the bottom edge;
    // the buttons after it are placed the same way.
    put(0, "black_bg.png", 0, strip, 0, 1);
    const double ad1 = sizeOf("ad_1_button.png").second;
    put(0, "ad_1_button.png", 0, ad1, 0, 1);
    put(0, "ad_2_button.png", sizeOf("ad_1_button.png").first + 5, ad1, 0, 1);
    // The right edge sits 5 points left of the pause button, hence the pause button's width here.
    put(0, "shop_button.png", W - sizeOf("pause_button.png").first - 5,
        sizeOf("shop_button.png").second, 1, 1);
    put(0, "pause_button.png", W, sizeOf("pause_button.png").second, 1, 1);
    // Menu.
    put(1, "game_bg.png", W / 2, H / 2);
    put(1, "block_3.png", 250, 420, 0.5, 0.5, 1.5, 100 / 255.0);
    put(1, "block_6.png", 90, 200, 0.5, 0.5, 1.5, 100 / 255.0);
    put(1, "home_image.png", W / 2, H / 2 + 140);
    put(1, "home_play.png", W / 2, H / 2 - 50, 0.5, 0.5, 0.55);
    text(1, "Tap to play", W / 2, H / 2 - 130, 25, false);
    const auto sound = sizeOf("sound_on.png");
    // At scale 0.5 a quarter of the width is half of what is drawn, which leaves a 20-point margin
    // at the side.
    put(1, "sound_on.png", sound.first / 4 + 20, sound.second / 2 + 30, 0.5, 0.5, 0.5);
    const auto shop = sizeOf("home_shop.png");
    put(1, "home_shop.png", W - 20 - shop.first / 4, shop.second / 2 + 30, 0.5, 0.5, 0.5);
    // Game over.
    black(2);
    put(2, "bg_image.png", W / 2, H / 2, 0.5, 0.5, 1, 70 / 255.0);
    const double P = H / 2 + 150;
    const double Hp = sizeOf("result_bg.png").second;
    put(2, "result_bg.png", W / 2, P);
    text(2, "128", W / 2, P + 20, 50, true, hex(0xffff00));
    const auto best = sizeOf("title_best.png");
    // Places the label and the number symmetrically about the middle: a label 80 points wide is
    // centred at 120 and the number goes at 200.
    const double tx = (W - best.first / 2 - 20 - 20) / 2;
    put(2, "title_best.png", tx, P - 20);
    text(2, "342", tx + 20 + best.first / 2 + 20, P - 20, 20, false);
    // Positions chain downwards from the panel: each button's centre lies 80 points below the
    // lower edge of the item above, so a change in the panel's height moves both.
    const double C = P - Hp / 2 - 80;
    put(2, "button_continue_10s.png", W / 2, C);
    text(2, "CONTINUE (7s)", W / 2 + 20, C, 15, true);
    const double R = C - sizeOf("button_continue_10s.png").second / 2 - 80;
    put(2, "button_replay.png", W / 2, R);
    text(2, "REPLAY", W / 2 + 20, R, 15, true);
    // Shop, skin tab.
    put(3, "game_bg.png", W / 2, H / 2);
    put(3, "banenr_shop.png", W / 2, H / 2 + 200);
    const auto tab = sizeOf("button_Item_blue.png");
    put(3, "button_Item_blue.png", W / 2 - tab.first / 2 - 10, H / 2 + 100);
    put(3, "button_coins_dark.png", W / 2 + tab.first / 2 + 10, H / 2 + 100);
    const auto back = sizeOf("button_back.png");
    put(3, "button_back.png", back.first / 2 + 10, H - 10 - back.second / 2);
    const auto card = sizeOf("card_1.png");
    const char* const cards[] = {"card_1_equip.png", "card_2_unequip.png", "card_3.png",
                                 "card_4.png",       "card_5_unequip.png", "card_6.png"};
    for (int i = 0; i < 6; ++i) {
        // Three columns and two rows from one index: card 4 falls in column 1, row 1. The first
        // card starts 10 points from the left.
        const double x = card.first / 2 + 10 + (i % 3) * (card.first + 10);
        const double y = H / 2 + 50 - card.second / 2 - (i / 3) * (card.second + 20);
        put(3, cards[i], x, y);
    }
    // Shop, coin tab.
    put(4, "game_bg.png", W / 2, H / 2);
    put(4, "banenr_shop.png", W / 2, H / 2 + 200);
    // Tab positions reuse the width measured for the skin tab, so the two screens line up only if
    // the frames are equally wide.
    put(4, "button_Item_dark.png", W / 2 - tab.first / 2 - 10, H / 2 + 100);
    put(4, "button_coins_green.png", W / 2 + tab.first / 2 + 10, H / 2 + 100);
    put(4, "button_back.png", back.first / 2 + 10, H - 10 - back.second / 2);
    put(4, AssetNames::kCoinButton, W / 2, H / 2 + 30);
    text(4, "+5", W / 2 - 64, H / 2 + 30, 15, true);
    put(4, "watch_coin.png", W / 2, H / 2, 0.5, 0.5, 0.8);
    // Pause, over its dimmed backdrop.
    black(5);
    put(5, "bg_image.png", W / 2, H / 2, 0.5, 0.5, 1, 70 / 255.0);
    const double Pp = H / 2 + 150;
    put(5, "pause_bg.png", W / 2, Pp);
    const double Cp = Pp - sizeOf("pause_bg.png").second / 2 - 80;
    put(5, "button_continue_10s.png", W / 2, Cp);
    text(5, "CONTINUE", W / 2 + 20, Cp, 20, true);
    const double Rp = Cp - sizeOf("button_continue_10s.png").second / 2 - 80;
    put(5, "button_replay.png", W / 2, Rp);
    text(5, "REPLAY", W / 2 + 20, Rp, 20, true);
    cairo_destroy(cr);
    bool ok = writeFile(path, pngBytes(page.surface()));
    // Each screen on its own as well, at full size.
    const std::string stem = path.substr(0, path.size() - 4);
    for (int screen = 0; screen < 6; ++screen) {
        // This is a view onto the page's pixels, not a copy, so the page must outlive it; painting
        // it into a separate image gives a surface of exactly one screen.
        cairo_surface_t* one =
            cairo_surface_create_for_rectangle(page.surface(), 10 + screen * 660, 10, W * 2, H * 2);
        cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W * 2, H * 2);
        cairo_t* c = cairo_create(copy);
        cairo_set_source_surface(c, one, 0, 0);
        cairo_paint(c);
        cairo_destroy(c);
        ok = writeFile(stem + "_" + std::to_string(screen + 1) + ".png", pngBytes(copy)) && ok;
        cairo_surface_destroy(copy);
        cairo_surface_destroy(one);
    }
    return ok;
}

}  // namespace assetgen
