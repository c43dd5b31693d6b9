#pragma once
// What --version prints: the game's own version and those of the libraries it runs with.

#include <string>

namespace Version {

/// "tessavil 0.1.0 (git v0.1.0-3-gabcdef)" and a line of the linked SDL, SDL_image, SDL_ttf,
/// SDL_mixer and Box2D versions; needs neither a display nor the assets.
std::string text();

}  // namespace Version
