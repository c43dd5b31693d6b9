// assetgen: draws, packs and encodes every picture, particle file, sound and font the game
// loads, into one output folder. Usage: assetgen --out DIR [--fonts NPM_FONT_DIR]
// [--contact FILE.png]. The same inputs always give the same bytes.

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Encoding.h"
#include "Families.h"
#include "Fonts.h"
#include "Palette.h"
#include "Particles.h"
#include "Sounds.h"
#include "SpriteSheet.h"

namespace {

using namespace assetgen;

// Lays every frame of every sheet on one dark page with its name under it, to look at.
bool writeContactSheet(const std::string& path, const std::vector<const SpriteSheet*>& sheets,
                       const std::vector<Picture>& loose, const Fonts& fonts) {
    std::vector<const Picture*> all;
    for (const SpriteSheet* s : sheets) {
        for (const Picture& p : s->pictures()) {
            all.push_back(&p);
        }
    }
    for (const Picture& p : loose) {
        all.push_back(&p);
    }
    const int pageW = 2200;
    const int scaleDown = 2;  // big pictures are shown at half size
    int x = 10;
    int y = 10;
    int row = 0;
    struct Place {
        const Picture* p;
        int x, y;
        double s;
    };
    std::vector<Place> places;
    for (const Picture* p : all) {
        const double s = p->width() > 300 || p->height() > 300 ? 1.0 / scaleDown : 1.0;
        const int w = std::max(static_cast<int>(p->width() * s), 120);
        const int h = static_cast<int>(p->height() * s) + 24;
        if (x + w > pageW) {
            x = 10;
            y += row + 10;
            row = 0;
        }
        places.push_back({p, x, y, s});
        x += w + 10;
        row = std::max(row, h);
    }
    const int pageH = y + row + 10;
    Picture page("contact", pageW, pageH);
    cairo_t* cr = cairo_create(page.surface());
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.32);
    cairo_paint(cr);
    TextStyle style;
    style.face = fonts.regular();
    style.size = 13;
    style.color = palette::kCream;
    for (const Place& pl : places) {
        cairo_save(cr);
        cairo_translate(cr, pl.x, pl.y);
        cairo_scale(cr, pl.s, pl.s);
        cairo_set_source_surface(cr, pl.p->surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        drawText(cr, "[" + pl.p->name() + "]", pl.x + pl.p->width() * pl.s / 2,
                 pl.y + pl.p->height() * pl.s + 12, style);
    }
    cairo_destroy(cr);
    return writeFile(path, pngBytes(page.surface()));
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    std::string fontDir;
    std::string contact;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--fonts" || arg == "--contact") && i + 1 < argc) {
            (arg == "--out" ? outDir : arg == "--fonts" ? fontDir : contact) = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: assetgen --out DIR [--fonts NPM_FONT_DIR] [--contact FILE.png]\n");
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "assetgen: --out DIR is required\n");
        return 2;
    }

    Fonts fonts;
    if (!fonts.load(fontDir) || !fonts.install(outDir)) {
        return 1;
    }

    SpriteSheet blocks("rectange");
    blocks.add(blockFrames());
    SpriteSheet home("home_page");
    home.add(hudPictures(fonts));
    home.add(launcherPictures());
    home.add(ballPictures());
    home.add(buttonPictures(fonts));
    home.add(screenPictures(fonts));
    SpriteSheet shop("shop_image");
    shop.add(shopPictures(fonts));
    const std::vector<Picture> loose = loosePictures(fonts);

    bool ok = blocks.write(outDir) && home.write(outDir) && shop.write(outDir);
    for (const Picture& p : loose) {
        ok = writeFile(outDir + "/" + p.name(), pngBytes(p.surface())) && ok;
    }
    ok = writeParticles(outDir) && ok;
    ok = writeSounds(outDir) && ok;
    if (!contact.empty()) {
        ok = writeContactSheet(contact, {&blocks, &home, &shop}, loose, fonts) && ok;
    }
    return ok ? 0 : 1;
}
