/*
 * Paints the shop's banner, tabs, back button and skin cards, and the loose pictures: the loading
 * background, its spinner and the coin button. shopPictures and loosePictures each return a vector
 * of finished pictures, built by paintPicture from drawing lambdas. The helpers card and tab draw
 * one item in a given state with the same outer geometry, so the game can swap one state's picture
 * for another without the item moving. Labels with an icon are measured first and then centred as
 * a unit.
 */
#include <cmath>
#include <string>

#include "Families.h"
#include "Icons.h"
#include "Palette.h"
#include "game/services/AssetNames.h"

namespace assetgen {

namespace {

constexpr int kCardW = 184;
constexpr int kCardH = 240;
constexpr int kTabW = 260;
constexpr int kTabH = 80;
// Indexed by skin - 1, so skin 1 costs 30 and skin 6 costs 900. Adding a skin needs a new entry
// here as well as a longer loop in shopPictures.
constexpr int kPrices[6] = {30, 90, 200, 300, 500, 900};

// Selects the button at the foot of the card: a price, EQUIP or IN USE.
enum class CardState { ForSale, Owned, Equipped };

// Draws one skin's card from back to front: glow, shadow, body, portrait window, monster, dimming,
// then the button for `state`. `skin` must be 1 to 6, since the price lookup does not check it.
void card(cairo_t* cr, const Fonts& fonts, int skin, CardState state) {
    using namespace palette;
    const Rgb tint = skinColor(skin);
    const bool equipped = state == CardState::Equipped;
    const double x = 10;
    const double y = 8;
    const double w = kCardW - 20;
    // The card covers y 8 to 226 of the 240 rows; the margin around it leaves room for the shadow
    // and the gold glow.
    const double h = kCardH - 22;
    if (equipped) {
        softGlow(
            cr, [&](cairo_t* g) { roundedRect(g, x, y, w, h, 24); }, 10, kGold, 0.8);
    }
    softShadow(
        cr, [&](cairo_t* g) { roundedRect(g, x, y, w, h, 24); }, 8, 0, 4, Rgb{0, 0, 0}, 0.5);
    roundedRect(cr, x, y, w, h, 24);
    fillVertical(cr, y, y + h, shade(kTwilight, 0.1), shade(kDusk, -0.15));
    setColor(cr, equipped ? kGold : shade(kTwilight, 0.45));
    cairo_set_line_width(cr, equipped ? 6 : 3);
    cairo_stroke(cr);
    // The portrait window takes the skin's own colour.
    roundedRect(cr, x + 12, y + 12, w - 24, 128, 18);
    fillRadial(cr, kCardW / 2.0, y + 60, 110, shade(tint, 0.15), shade(tint, -0.55));
    // fillRadial can leave the window's path behind, so it is cleared before the monster adds
    // shapes of its own.
    cairo_new_path(cr);
    drawMonster(cr, skin, kCardW / 2.0 - 56, y + 22, 112, equipped);
    if (state == CardState::ForSale) {
        // A dimmed portrait reads as "not yours yet".
        roundedRect(cr, x + 12, y + 12, w - 24, 128, 18);
        // Repeats the window's rectangle, and comes after drawMonster so that the veil covers the
        // monster as well as its background.
        setColor(cr, kNight, 0.35);
        cairo_fill(cr);
    }
    // 8 + 218 - 62 = 164: the button covers y 164 to 216, starting 16 pixels below the portrait
    // window, which ends at 148.
    const double by = y + h - 62;
    const double cy = by + 25;
    TextStyle style;
    style.face = fonts.bold();
    style.color = kCream;
    style.shadowDy = 2;
    switch (state) {
        case CardState::ForSale: {
            candyPanel(cr, x + 14, by, w - 28, 52, 20, kGoldDeep, 0.35);
            const std::string price = std::to_string(kPrices[skin - 1]);
            style.size = 28;
            const double tw = textWidth(cr, price, style.face, style.size);
            // Coin 30 wide, gap 8, then the number, centred as one group on x 92. A number 50 wide
            // gives a total of 88: the group starts at 48, the coin's centre is 63, the text's is
            // 111, and it ends at 136.
            const double total = 30 + 8 + tw;
            const double left = kCardW / 2.0 - total / 2;
            icons::coin(cr, left + 15, cy - 1, 15);
            drawText(cr, price, left + 38 + tw / 2, cy - 1, style);
            break;
        }
        case CardState::Owned:
            candyPanel(cr, x + 14, by, w - 28, 52, 20, kSky, 0.35);
            style.size = 24;
            drawText(cr, "EQUIP", kCardW / 2.0, cy - 1, style);
            break;
        case CardState::Equipped: {
            candyPanel(cr, x + 14, by, w - 28, 52, 20, kMint, 0.35);
            style.size = 20;
            const double tw = textWidth(cr, "IN USE", style.face, style.size);
            // The tick sits 24 pixels left of where the words begin. With words 60 wide its centre
            // is x 50 and the text spans 74 to 134.
            icons::check(cr, kCardW / 2.0 - tw / 2 - 12, cy - 1, 13, kCream);
            drawText(cr, "IN USE", kCardW / 2.0 + 12, cy - 1, style);
            break;
        }
    }
}

// Draws a shop tab with its icon and word. An inactive tab loses its `base` colour and its word is
// shaded; the ball is shaded too, while the coin looks the same in both states.
void tab(cairo_t* cr, const Fonts& fonts, const char* word, bool ballIcon, Rgb base, bool active) {
    using namespace palette;
    const Rgb face = active ? base : shade(kDusk, 0.05);
    candyPanel(cr, 4, 4, kTabW - 8, kTabH - 6, 28, face, 0.45);
    const double cy = (kTabH - 6) / 2.0 + 2;
    TextStyle style;
    style.face = fonts.bold();
    style.size = 28;
    style.color = active ? kCream : shade(kCream, -0.35);
    style.shadowDy = 2;
    const double tw = textWidth(cr, word, style.face, style.size);
    // The 44 is the icon's 32 plus a gap of 12. A word 96 wide makes a row of 140 from x 60 to
    // 200, with the icon centred at 76 and the word at 152.
    const double left = kTabW / 2.0 - (tw + 44) / 2;
    if (ballIcon) {
        icons::ball(cr, left + 16, cy, 16, active ? kCream : shade(kCream, -0.35));
    } else {
        icons::coin(cr, left + 16, cy, 16);
    }
    drawText(cr, word, left + 44 + tw / 2, cy, style);
}

}  // namespace

std::vector<Picture> shopPictures(const Fonts& fonts) {
    using namespace palette;
    std::vector<Picture> out;
    out.push_back(paintPicture("banenr_shop.png", 560, 140, [&](cairo_t* cr) {
        // A ribbon with folded ends.
        for (int side = -1; side <= 1; side += 2) {
            // Each tail runs from its outer end, x 10 or 550, 70 pixels inwards, with a notch 24
            // deep at half height. Multiplying by `side` mirrors the offsets. The panel drawn next
            // starts at x 60 and hides the last 20 pixels of each tail.
            const double ex = side < 0 ? 10 : 550;
            cairo_move_to(cr, ex, 46);
            cairo_line_to(cr, ex + side * -70, 46);
            cairo_line_to(cr, ex + side * -70, 116);
            cairo_line_to(cr, ex, 116);
            cairo_line_to(cr, ex + side * -24, 81);
            cairo_close_path(cr);
            setColor(cr, shade(kViolet, -0.35));
            cairo_fill(cr);
        }
        candyPanel(cr, 60, 18, 440, 100, 34, kViolet, 0.5);
        TextStyle style;
        style.face = fonts.bold();
        style.size = 54;
        style.color = kCream;
        style.outline = 3;
        style.outlineColor = shade(kViolet, -0.45);
        style.shadowDy = 4;
        drawText(cr, "SHOP", 280, 64, style);
        starPath(cr, 120, 64, 16, 7);
        starPath(cr, 440, 64, 16, 7);
        setColor(cr, kGold);
        cairo_fill(cr);
    }));
    out.push_back(paintPicture("button_Item_blue.png", kTabW, kTabH,
                               [&](cairo_t* cr) { tab(cr, fonts, "SKINS", true, kSky, true); }));
    out.push_back(paintPicture("button_Item_dark.png", kTabW, kTabH,
                               [&](cairo_t* cr) { tab(cr, fonts, "SKINS", true, kSky, false); }));
    out.push_back(paintPicture("button_coins_dark.png", kTabW, kTabH,
                               [&](cairo_t* cr) { tab(cr, fonts, "COINS", false, kMint, false); }));
    out.push_back(paintPicture("button_coins_green.png", kTabW, kTabH,
                               [&](cairo_t* cr) { tab(cr, fonts, "COINS", false, kMint, true); }));
    out.push_back(paintPicture("button_back.png", 84, 84, [](cairo_t* cr) {
        candyPanel(cr, 4, 4, 76, 76, 24, kCoral, 0.5);
        icons::back(cr, 42, 38, 24, kCream);
    }));
    for (int skin = 1; skin <= 6; ++skin) {
        // Three pictures per skin. The suffix names what the button offers, not the state:
        // card_3_unequip.png is the owned card that says EQUIP, and card_3_equip.png the one that
        // says IN USE.
        const std::string stem = "card_" + std::to_string(skin);
        out.push_back(paintPicture(stem + ".png", kCardW, kCardH, [&](cairo_t* cr) {
            card(cr, fonts, skin, CardState::ForSale);
        }));
        out.push_back(paintPicture(stem + "_unequip.png", kCardW, kCardH,
                                   [&](cairo_t* cr) { card(cr, fonts, skin, CardState::Owned); }));
        out.push_back(paintPicture(stem + "_equip.png", kCardW, kCardH, [&](cairo_t* cr) {
            card(cr, fonts, skin, CardState::Equipped);
        }));
    }
    return out;
}

// Paints the pictures whose names come from AssetNames. Their sizes and positions are plain pixel
// numbers.
std::vector<Picture> loosePictures(const Fonts& fonts) {
    using namespace palette;
    std::vector<Picture> out;
    out.push_back(paintPicture(AssetNames::kLoadingBackground, 640, 1138, [&](cairo_t* cr) {
        drawBackdrop(cr, 640, 1138);
        drawLogo(cr, fonts, 320, 330, 96);
        // 140 wide from x 250, so it is centred on 320 like the logo above it and the word below.
        drawMonster(cr, 0, 250, 760, 140, false);
        TextStyle style;
        style.face = fonts.regular();
        style.size = 30;
        style.color = shade(kCream, -0.2);
        drawText(cr, "loading", 320, 960, style);
    }));
    // Twelve dots of falling brightness: turning it reads as a spinner.
    out.push_back(paintPicture(AssetNames::kLoadingSpinner, 128, 128, [](cairo_t* cr) {
        for (int i = 0; i < 12; ++i) {
            // Starts at twelve o'clock and steps 30 degrees clockwise, so the last and brightest
            // dot is at eleven o'clock, right beside the faintest.
            const double a = -M_PI / 2 + i * 2 * M_PI / 12;
            // Brightest at the leading end of the clockwise turn, fading behind it.
            const double t = (i + 1) / 12.0;
            // t runs from 1/12 to 1, so the radius grows from about 5.4 to 10 and the opacity from
            // about 0.31 to 1. The largest dot reaches 56 pixels from the centre, inside the 64
            // available.
            circlePath(cr, 64 + std::cos(a) * 46, 64 + std::sin(a) * 46, 5 + 5 * t);
            setColor(cr, mix(kSky, kCream, t), 0.25 + 0.75 * t);
            cairo_fill(cr);
        }
    }));
    // The coin tab's button: the game writes "+5" near its left end, over the gold well.
    out.push_back(paintPicture(AssetNames::kCoinButton, 400, 110, [&](cairo_t* cr) {
        candyPanel(cr, 6, 6, 388, 100, 36, kSky, 0.5);
        // The well covers x 22 to 118, and the coin starts at 150, which leaves the well clear for
        // the game's text.
        roundedRect(cr, 22, 20, 96, 66, 30);
        setColor(cr, kInk, 0.4);
        cairo_fill(cr);
        icons::coin(cr, 176, 53, 26);
        TextStyle style;
        style.face = fonts.bold();
        style.size = 24;
        style.color = kCream;
        style.shadowDy = 2;
        drawText(cr, "WATCH", 284, 38, style);
        icons::film(cr, 284, 72, 18, kNight, kGold);
    }));
    return out;
}

}  // namespace assetgen
