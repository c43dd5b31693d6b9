#pragma once

#include <string>
#include <vector>

#include "Fonts.h"
#include "Picture.h"
#include "SpriteSheet.h"

// Pictures for people to look at, not for the game: every frame with its name, and the main
// screens put together from the frames at the positions the game uses.
namespace assetgen {

/// Writes <stem>_1.png, <stem>_2.png, ... (stem = `path` without ".png"): pages of every frame
/// and loose picture, each labelled with its name.
bool writeContactSheets(const std::string& path, const std::vector<const SpriteSheet*>& sheets,
                        const std::vector<Picture>& loose, const Fonts& fonts);
/// Writes `path` with six screens side by side (play, menu, game over, shop skins, shop coins,
/// pause) and each screen alone as <stem>_N.png.
bool writeMockups(const std::string& path, const std::vector<const SpriteSheet*>& sheets,
                  const std::vector<Picture>& loose, const Fonts& fonts);
/// Writes `path` with the seven block tiers, numbered as in play, in one row per kind of vision:
/// normal, then deuteranopia, protanopia and tritanopia as simulated, then greyscale.
bool writeTierSheet(const std::string& path, const Fonts& fonts);

}  // namespace assetgen
