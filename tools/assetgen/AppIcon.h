#pragma once

#include <string>
#include <vector>

#include "Encoding.h"
#include "Picture.h"

// The program's icon, drawn from the game's own blocks, ball and launcher: the hicolor theme
// sizes for the desktop and the set a browser asks for.
namespace assetgen {

/// How the icon fills its square.
enum class IconShape {
    Rounded,    // a rounded tile on a transparent square, as desktops and browsers show it
    FullBleed,  // an opaque square whose art keeps to the central 80 %, for masks and iOS
};

/// The icon as a size x size picture called `name`.
Picture appIcon(std::string name, int size, IconShape shape);
/// A Windows/browser ".ico" holding each PNG whole (16, 32 and 48 px is what browsers pick from).
Bytes icoBytes(const std::vector<Bytes>& pngs, const std::vector<int>& sizes);
/// Writes hicolor/<N>x<N>/apps/tessavil.png for the theme's sizes and web/ (icon-192.png,
/// icon-512.png, icon-maskable-512.png, apple-touch-icon.png, favicon-32.png, favicon.ico)
/// under `dir`; false (with a message) if a file cannot be written.
bool writeAppIcons(const std::string& dir);

}  // namespace assetgen
