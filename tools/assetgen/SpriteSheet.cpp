/*
 * Packs a sheet's pictures into one RGBA texture and describes where each one lies in a property
 * list. write() checks the names, lets the packer choose the positions, then copies pixels and
 * records rectangles in a single loop, so both come from the same slot. The sheet is built in
 * memory first: a repeated name or a failed packing returns before either file is written.
 */
#include "SpriteSheet.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "Encoding.h"
#include "SheetPacker.h"

namespace assetgen {

namespace {

// Pixels of border on each side of a picture. The packer and blit() both take this value, so the
// space reserved and the space painted change together.
constexpr int kGutter = 2;
// Phone GPUs of every generation take textures of 2048 on a side; not all take more.
constexpr int kMaxSide = 2048;

std::string pair(int a, int b) {
    return "{" + std::to_string(a) + "," + std::to_string(b) + "}";
}

std::string rect(int x, int y, int w, int h) {
    return "{" + pair(x, y) + "," + pair(w, h) + "}";
}

// Copies one picture into the sheet and repeats its edge pixels into the gutter, so a
// filtered edge samples the frame's own colour rather than transparent black.
void blit(Bytes& sheet, int sheetWidth, int sheetHeight, const Bytes& src, int w, int h, int x0,
          int y0) {
    for (int y = -kGutter; y < h + kGutter; ++y) {
        // Clamping makes the border: for w = 10, x runs from -2 to 11 and reads columns
        // 0,0,0,1..8,9,9,9. It needs a picture of at least 1x1, as std::clamp is undefined when
        // its upper bound is below the lower.
        const int sy = std::clamp(y, 0, h - 1);
        const int dy = y0 + y;
        // A picture at the sheet's edge has border rows outside the buffer, such as dy = -2 for y0
        // = 0; they are dropped.
        if (dy < 0 || dy >= sheetHeight) {
            continue;
        }
        for (int x = -kGutter; x < w + kGutter; ++x) {
            const int sx = std::clamp(x, 0, w - 1);
            const int dx = x0 + x;
            if (dx < 0 || dx >= sheetWidth) {
                continue;
            }
            std::memcpy(&sheet[(static_cast<size_t>(dy) * sheetWidth + dx) * 4],
                        &src[(static_cast<size_t>(sy) * w + sx) * 4], 4);
        }
    }
}

}  // namespace

void SpriteSheet::add(std::vector<Picture> pictures) {
    for (Picture& p : pictures) {
        pictures_.push_back(std::move(p));
    }
}

bool SpriteSheet::write(const std::string& outDir) const {
    std::set<std::string> names;
    std::vector<int> widths;
    std::vector<int> heights;
    for (const Picture& p : pictures_) {
        // Names are the keys of the frames dictionary, where a second picture of the same name
        // would replace the first.
        if (!names.insert(p.name()).second) {
            std::fprintf(stderr, "assetgen: error: frame %s twice in sheet %s\n", p.name().c_str(),
                         name_.c_str());
            return false;
        }
        widths.push_back(p.width());
        heights.push_back(p.height());
    }
    SheetPacker packer;
    if (!packer.pack(widths, heights, kGutter, kMaxSide)) {
        std::fprintf(stderr, "assetgen: error: sheet %s does not fit in %dx%d\n", name_.c_str(),
                     kMaxSide, kMaxSide);
        return false;
    }
    const int sw = packer.width();
    const int sh = packer.height();
    // Zero bytes leave whatever no picture or border covers fully transparent.
    Bytes sheet(static_cast<size_t>(sw) * sh * 4, 0);
    const std::string textureName = name_ + ".pvr.ccz";

    plist_t root = plist_new_dict();
    plist_t frames = plist_new_dict();
    for (size_t i = 0; i < pictures_.size(); ++i) {
        const Picture& p = pictures_[i];
        // Slots are matched to pictures by index, so widths and heights must be filled in the
        // order of pictures_.
        const SheetPacker::Slot slot = packer.slots()[i];
        blit(sheet, sw, sh, straightRgba(p.surface()), p.width(), p.height(), slot.x, slot.y);
        plist_t frame = plist_new_dict();
        plist_dict_set_item(frame, "frame",
                            plist_new_string(rect(slot.x, slot.y, p.width(), p.height()).c_str()));
        // Pictures are placed whole and upright, hence no offset, no rotation and a source
        // rectangle equal to the full size.
        plist_dict_set_item(frame, "offset", plist_new_string("{0,0}"));
        plist_dict_set_item(frame, "rotated", plist_new_bool(0));
        plist_dict_set_item(frame, "sourceColorRect",
                            plist_new_string(rect(0, 0, p.width(), p.height()).c_str()));
        plist_dict_set_item(frame, "sourceSize",
                            plist_new_string(pair(p.width(), p.height()).c_str()));
        // The dictionary takes ownership of the node, so the one plist_free(root) below releases
        // the whole tree.
        plist_dict_set_item(frames, p.name().c_str(), frame);
    }
    plist_dict_set_item(root, "frames", frames);
    plist_t meta = plist_new_dict();
    plist_dict_set_item(meta, "format", plist_new_uint(2));
    plist_dict_set_item(meta, "realTextureFileName", plist_new_string(textureName.c_str()));
    plist_dict_set_item(meta, "size", plist_new_string(pair(sw, sh).c_str()));
    plist_dict_set_item(meta, "textureFileName", plist_new_string(textureName.c_str()));
    plist_dict_set_item(root, "metadata", meta);

    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    // Copied by length before libplist's buffer is freed.
    const std::string text(xml, length);
    plist_to_xml_free(xml);
    plist_free(root);

    return writeFile(outDir + "/" + name_ + ".plist", text) &&
           writeFile(outDir + "/" + textureName, pvrCcz(sheet, sw, sh));
}

}  // namespace assetgen
