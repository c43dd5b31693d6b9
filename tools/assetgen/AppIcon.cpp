#include "AppIcon.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Families.h"
#include "Icons.h"
#include "Palette.h"

namespace assetgen {

namespace {

// The hicolor theme's sizes a desktop picks from (16 to 512).
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// The night sky behind the art, with one violet glow at the top left, over the current path.
void sky(cairo_t* cr, double x, double y, double w, double h) {
    using namespace palette;
    fillVertical(cr, y, y + h, hex(0x2a3170), kNight);
    cairo_save(cr);
    cairo_clip(cr);
    const double gx = x + w * 0.25;
    const double gy = y + h * 0.2;
    cairo_pattern_t* glow = cairo_pattern_create_radial(gx, gy, 0, gx, gy, w * 0.75);
    cairo_pattern_add_color_stop_rgba(glow, 0, kViolet.r, kViolet.g, kViolet.b, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, kViolet.r, kViolet.g, kViolet.b, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
    cairo_new_path(cr);
}

// The art inside a b x b box at (x, y): two blocks waiting at the top, a ball on its way up
// and the launcher that fired it. Below 32 px the launcher is a smudge, so small icons keep
// the blocks and the ball alone, drawn larger.
void art(cairo_t* cr, double x, double y, double b, int pixels) {
    using palette::kTiers;
    if (pixels < 32) {
        drawBlock(cr, x + b * 0.08, y + b * 0.08, b * 0.42, kTiers[0]);
        drawBlock(cr, x + b * 0.5, y + b * 0.08, b * 0.42, kTiers[6]);
        drawSkinBall(cr, 0, x + b * 0.5, y + b * 0.73, b * 0.19);
        return;
    }
    drawBlock(cr, x + b * 0.13, y + b * 0.1, b * 0.36, kTiers[0]);
    drawBlock(cr, x + b * 0.51, y + b * 0.1, b * 0.36, kTiers[6]);
    drawSkinBall(cr, 0, x + b * 0.58, y + b * 0.52, b * 0.06);
    drawMonster(cr, 0, x + b * 0.26, y + b * 0.5, b * 0.48, true);
}

void put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

}  // namespace

Picture appIcon(std::string name, int size, IconShape shape) {
    return paintPicture(std::move(name), size, size, [&](cairo_t* cr) {
        const double s = size;
        if (shape == IconShape::FullBleed) {
            cairo_rectangle(cr, 0, 0, s, s);
            sky(cr, 0, 0, s, s);
            art(cr, s * 0.1, s * 0.1, s * 0.8, size);
            return;
        }
        // A small margin keeps the tile's corners clear of the theme's neighbours.
        const double m = size < 32 ? 0 : s * 0.04;
        const double t = s - 2 * m;
        roundedRect(cr, m, m, t, t, t * 0.22);
        sky(cr, m, m, t, t);
        art(cr, m, m, t, size);
        if (size >= 32) {
            roundedRect(cr, m + 0.5, m + 0.5, t - 1, t - 1, t * 0.22);
            setColor(cr, palette::kCream, 0.18);
            cairo_set_line_width(cr, s / 128 + 0.5);
            cairo_stroke(cr);
        }
    });
}

Bytes icoBytes(const std::vector<Bytes>& pngs, const std::vector<int>& sizes) {
    Bytes out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, static_cast<unsigned>(pngs.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * pngs.size());
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        // 0 stands for 256 in the one-byte width and height.
        const auto side = static_cast<std::uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]);
        out.push_back(side);
        out.push_back(side);
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);   // colour planes
        put16(out, 32);  // bits per pixel
        put32(out, static_cast<std::uint32_t>(pngs[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const Bytes& png : pngs) {
        out.insert(out.end(), png.begin(), png.end());
    }
    return out;
}

bool writeAppIcons(const std::string& dir) {
    bool ok = true;
    for (int n : kThemeSizes) {
        const std::string side = std::to_string(n);
        const Picture icon = appIcon("tessavil.png", n, IconShape::Rounded);
        ok = writeFile(dir + "/hicolor/" + side + "x" + side + "/apps/tessavil.png",
                       pngBytes(icon.surface())) &&
             ok;
    }
    const struct {
        const char* name;
        int size;
        IconShape shape;
    } web[] = {{"icon-192.png", 192, IconShape::Rounded},
               {"icon-512.png", 512, IconShape::Rounded},
               {"icon-maskable-512.png", 512, IconShape::FullBleed},
               // iOS rounds the corners itself and shows transparency as black.
               {"apple-touch-icon.png", 180, IconShape::FullBleed},
               {"favicon-32.png", 32, IconShape::Rounded}};
    for (const auto& w : web) {
        const Picture icon = appIcon(w.name, w.size, w.shape);
        ok = writeFile(dir + "/web/" + w.name, pngBytes(icon.surface())) && ok;
    }
    std::vector<Bytes> pngs;
    const std::vector<int> icoSizes = {16, 32, 48};
    for (int n : icoSizes) {
        pngs.push_back(pngBytes(appIcon("favicon", n, IconShape::Rounded).surface()));
    }
    ok = writeFile(dir + "/web/favicon.ico", icoBytes(pngs, icoSizes)) && ok;
    if (!ok) {
        std::fprintf(stderr, "assetgen: could not write the icons into %s\n", dir.c_str());
    }
    return ok;
}

}  // namespace assetgen
