// assetgen: draws, packs and encodes every picture, particle file, sound and font the game
// loads, into one output folder. Usage: assetgen --out DIR [--fonts NPM_FONT_DIR]
// [--contact FILE.png] [--tiers FILE.png], or assetgen --icons DIR for the program's icons
// alone. The same inputs always give the same bytes.

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "AppIcon.h"
#include "Encoding.h"
#include "Families.h"
#include "Fonts.h"
#include "Particles.h"
#include "Preview.h"
#include "Sounds.h"
#include "SpriteSheet.h"
#include "game/services/AssetNames.h"

int main(int argc, char** argv) {
    using namespace assetgen;
    std::string outDir;
    std::string fontDir;
    std::string contact;
    std::string tiers;
    std::string iconDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--fonts" || arg == "--contact" || arg == "--tiers" ||
             arg == "--icons") &&
            i + 1 < argc) {
            (arg == "--out"       ? outDir
             : arg == "--fonts"   ? fontDir
             : arg == "--contact" ? contact
             : arg == "--icons"   ? iconDir
                                  : tiers) = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: assetgen --out DIR [--fonts NPM_FONT_DIR] [--contact "
                         "FILE.png] [--tiers FILE.png] | assetgen --icons DIR\n");
            return 2;
        }
    }
    // The icons need no fonts and nothing else the game loads.
    if (!iconDir.empty() && outDir.empty())
        return writeAppIcons(iconDir) ? 0 : 1;
    if (outDir.empty()) {
        std::fprintf(stderr, "assetgen: --out DIR is required\n");
        return 2;
    }

    // The sounds share nothing with the pictures, so they are synthesised alongside them.
    bool soundsOk = false;
    std::thread sounds([&] { soundsOk = writeSounds(outDir); });

    Fonts fonts;
    if (!fonts.load(fontDir) || !fonts.install(outDir)) {
        sounds.join();
        return 1;
    }

    SpriteSheet blocks(AssetNames::kBlockSheet.stem);
    blocks.add(blockFrames());
    SpriteSheet home(AssetNames::kMenuSheet.stem);
    home.add(hudPictures(fonts));
    home.add(launcherPictures());
    home.add(ballPictures());
    home.add(buttonPictures(fonts));
    home.add(screenPictures(fonts));
    // The menu's full-screen picture opens its sheet, at its origin: SDL's software renderer
    // (2.26) draws half of a full-screen quad from the wrong place when its frame lies far
    // into a large texture. The packer puts the tallest picture of a sheet there.
    SpriteSheet shop(AssetNames::kShopSheet.stem);
    shop.add(shopPictures(fonts));
    // The play screen's lattice is a file of its own, so that neither a game nor the menu needs
    // the shop's sheet in memory.
    std::vector<Picture> loose = loosePictures(fonts);
    for (Picture& p : overlayPictures()) {
        loose.push_back(std::move(p));
    }

    bool ok = blocks.write(outDir) && home.write(outDir) && shop.write(outDir);
    for (const Picture& p : loose) {
        if (p.name() == AssetNames::kPlayBackgroundFrame) {
            // Big and read at start-up: as a ".pvr.ccz" it is decoded a band of rows at a time
            // into its texture, never held whole beside it.
            ok = writeFile(outDir + "/" + AssetNames::kPlayBackground,
                           pvrCcz(straightRgba(p.surface()), p.width(), p.height())) &&
                 ok;
        } else {
            ok = writeFile(outDir + "/" + p.name(), pngBytes(p.surface())) && ok;
        }
    }
    ok = writeParticles(outDir) && ok;
    ok = writeFile(outDir + "/" + AssetNames::kWindowIcon,
                   pngBytes(appIcon(AssetNames::kWindowIcon, 128, IconShape::Rounded).surface())) &&
         ok;
    sounds.join();
    ok = soundsOk && ok;
    if (!contact.empty()) {
        ok = writeContactSheets(contact, {&blocks, &home, &shop}, loose, fonts) && ok;
        const std::string stem = contact.substr(0, contact.size() - 4);
        ok = writeMockups(stem + "_screens.png", {&blocks, &home, &shop}, loose, fonts) && ok;
    }
    if (!tiers.empty())
        ok = writeTierSheet(tiers, fonts) && ok;
    if (!iconDir.empty())
        ok = writeAppIcons(iconDir) && ok;
    return ok ? 0 : 1;
}
