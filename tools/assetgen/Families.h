#pragma once

#include <vector>

#include "Fonts.h"
#include "Palette.h"
#include "Picture.h"

// Each family draws a group of pictures that share a look; main routes them to sheets. Sizes are
// pixels, twice the design points the game lays them out in.
namespace assetgen {

/// The board's cells: the seven block tiers and the two pickups ("rectange" sheet).
std::vector<Picture> blockFrames();
/// The menu's decorative falling blocks "block_1.png".."block_7.png", numbered like the tiers.
std::vector<Picture> menuBlocks(const Fonts& fonts);
/// The default launcher and the six skins' launchers, resting ("_down") and firing ("_up").
std::vector<Picture> launcherPictures();
/// The default ball and the six skins' balls.
std::vector<Picture> ballPictures();
//// The play screen's backdrop and its bars.
std::vector<Picture> hudPictures(const Fonts& fonts);
/// "bg_image.png": the lattice laid over the play screen and under the pause and game-over
/// screens.
std::vector<Picture> overlayPictures();
/// The play screen's buttons: the bottom bar, the skill offer, speed-up and recall.
std::vector<Picture> buttonPictures(const Fonts& fonts);
/// Title picture, menu buttons, pause and game-over panels and buttons, rewards, the "all
/// clear" picture, the tutorial and the menu's falling blocks.
std::vector<Picture> screenPictures(const Fonts& fonts);
/// The shop: banner, tabs, back button and the eighteen skin cards.
std::vector<Picture> shopPictures(const Fonts& fonts);
/// Pictures the game loads as plain files: "loading_1.png", "loading_2.png", "coins_blue.png".
std::vector<Picture> loosePictures(const Fonts& fonts);

// Shared pieces other families reuse.
/// The board's cell size in pixels; the layout fits seven of them with 5 pt gaps in 320 pt.
inline constexpr int kCell = 82;
/// The night-sky backdrop of every full-screen picture.
void drawBackdrop(cairo_t* cr, int w, int h);
/// Skin 1..6 (0 = default) as a monster launcher filling a size x size box at (x, y).
void drawMonster(cairo_t* cr, int skin, double x, double y, double size, bool firing);
/// Skin 1..6 (0 = default) as a ball of radius r.
void drawSkinBall(cairo_t* cr, int skin, double cx, double cy, double r);
/// The body colour of skin 1..6 (0 = default).
Rgb skinColor(int skin);
/// A block of the given tier (its face colour and its corner marks) filling a size x size box at
/// (x, y).
void drawBlock(cairo_t* cr, double x, double y, double size, const palette::Tier& tier);
/// The game's name as a logo centred at (cx, cy), `height` pixels tall.
void drawLogo(cairo_t* cr, const Fonts& fonts, double cx, double cy, double height);

}  // namespace assetgen
