#pragma once
// TrueType fonts opened from asset bytes, one face per (file, pixel size). The cache keeps each
// file's bytes alive for as long as any face made from it is open, since SDL_ttf reads lazily.
// It also remembers what text costs to make: line widths, and the pictures labels upload, so a
// number that changes on every hit measures and draws from what was made before (blocks count
// down through the same few hundred numbers).

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/device/RenderDevice.h"

namespace eng {

class FontCache {
  public:
    /// Starts SDL_ttf (reference-counted, so several caches may coexist).
    FontCache();
    /// Closes every face; pointers returned earlier become invalid.
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// The face of asset `file` at `pixelSize` pixels, owned by the cache. When the file cannot be
    /// read or is not a font, logs one line (once per file) and returns a face of any other font
    /// that did load, at the same size; null when there is none. An empty `file` silently asks
    /// for any loaded font. Main thread only.
    TTF_Font* font(const std::string& file, int pixelSize);
    /// True when `file` was read and opened as a font at least once.
    bool isLoaded(const std::string& file) const { return bytes_.count(file) != 0; }
    /// Closes every face and forgets every file (the next request reads the file again).
    void clear();

    /// Width in pixels of one line of `text` in `font` (a face of this cache), as
    /// TextLayout::lineWidth measures it, remembered for the next time.
    int lineWidth(TTF_Font* font, const std::string& text);

    /// What a label's picture is made from: the device it lives on (and how many times that
    /// device had lost its textures), the face, the lines and the box (0 for a side taken from
    /// the text) and alignment.
    struct PictureKey {
        const RenderDevice* device = nullptr;
        uint64_t generation = 0;
        TTF_Font* font = nullptr;
        std::string text;  // the lines joined by '\n'
        int boxWidth = 0, boxHeight = 0;
        int hAlign = 0, vAlign = 0;
        bool operator==(const PictureKey&) const = default;
    };
    /// Pixels of label pictures remembered at most (4 MiB of them): a long game's block numbers
    /// alone once filled the entries with 19 MB of pictures nobody was showing.
    static constexpr size_t kMaxRememberedPixels = size_t{1} << 20;
    /// A picture made before for `key`, or null.
    DeviceTexture* picture(const PictureKey& key) const;
    /// Keeps `texture` (retained) as the picture of `key`; pictures of the same device from before
    /// it last lost its textures are let go. At the count or pixel bound a quarter of the room is
    /// made: first from pictures never asked for since they were kept, the oldest first, then from
    /// the others, the longest unasked first (labels showing them keep their own).
    void keepPicture(const PictureKey& key, DeviceTexture* texture);

  private:
    TTF_Font* open(const std::string& file, int pixelSize);

    struct PictureHash {
        size_t operator()(const PictureKey& k) const;
    };
    // Both are bounded: at this many entries they are forgotten at once and fill again, which
    // costs one measurement or picture per text shown.
    static constexpr size_t kMaxRemembered = 1024;
    size_t rememberedPixels_ = 0;
    std::unordered_map<TTF_Font*, std::unordered_map<std::string, int>> widths_;
    // A picture, when it was last kept or asked for, and whether it has been asked for: the
    // score, new on every hit, must not push out the block numbers, which come back.
    struct KeptPicture {
        RefPtr<DeviceTexture> texture;
        mutable uint64_t lastUse = 0;
        mutable bool askedFor = false;
    };
    void makeRoomForPicture(size_t pixels);
    mutable uint64_t pictureUses_ = 0;
    std::unordered_map<PictureKey, KeptPicture, PictureHash> pictures_;
    std::unordered_map<const RenderDevice*, uint64_t> generations_;  // the newest kept per device

    std::map<std::string, std::vector<uint8_t>> bytes_;       // file -> TTF data
    std::map<std::pair<std::string, int>, TTF_Font*> faces_;  // (file, px) -> face
    std::set<std::string> failed_;                            // files already reported
    bool ttfReady_ = false;
};

}  // namespace eng
