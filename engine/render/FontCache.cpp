/*
 * Opens fonts from asset bytes and remembers the faces, line widths and label pictures made with
 * them. A font request goes through open(), which answers from the open faces, then from the
 * failed names, then from file bytes already held, and only then reads the asset; if that fails,
 * font() tries the files that loaded before. Widths and pictures are keyed by face pointer, so
 * they live no longer than the faces and clear() drops them together. Pictures are bounded by
 * count and by pixels, and keepPicture() makes room before it adds one.
 */
#include "engine/render/FontCache.h"

#include "engine/base/Services.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/Log.h"
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace eng {

namespace {

size_t pixelsOf(const DeviceTexture* texture) {
    return static_cast<size_t>(texture->pixelWidth()) * texture->pixelHeight();
}

// Reads a big-endian number: bytes 00 01 00 00 give 65536. Each byte is widened before its shift,
// since a first byte of 0x80 or more would not fit a signed int at 24 bits.
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Checks the font's table directory against the file's length. FreeType reads tables lazily,
// so a truncated file opens fine and then draws blank or partial text; checking up front turns
// that into one message and the fallback font. Empty when the file looks whole.
std::string sfntProblem(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 12)
        return "too short for a font";
    const uint32_t version = be32(bytes.data());
    if (version == 0x74746366)  // "ttcf": a collection, whose fonts FreeType checks itself
        return {};
    if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565)
        return "not a TrueType or OpenType font";
    const size_t tables = (size_t{bytes[4]} << 8) | bytes[5];
    // The 12-byte header is followed by 16 bytes per table, so 10 tables need at least 172 bytes;
    // this keeps the record reads below inside the buffer.
    if (tables == 0 || bytes.size() < 12 + tables * 16)
        return "damaged table directory";
    for (size_t i = 0; i < tables; ++i) {
        const uint8_t* record = bytes.data() + 12 + i * 16;
        // Offset plus length is added in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits
        // and pass as inside the file.
        const uint64_t end = uint64_t{be32(record + 8)} + be32(record + 12);
        if (end > bytes.size()) {
            return "truncated (table '" + std::string(record, record + 4) +
                   "' runs past the end of the file)";
        }
    }
    return {};
}

}  // namespace

FontCache::FontCache() {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_)
        Log::print(Log::Level::Error, "font", "SDL_ttf failed to start: %s", TTF_GetError());
}

FontCache::~FontCache() {
    // Faces must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    clear();
    if (ttfReady_)
        TTF_Quit();
}

// Faces are closed before bytes_ is emptied because they read from those buffers. Widths and
// pictures go too: a face opened later may get the address of a closed one and would match its old
// entries.
void FontCache::clear() {
    pictures_.clear();
    rememberedPixels_ = 0;
    generations_.clear();
    widths_.clear();
    for (auto& [key, face] : faces_) TTF_CloseFont(face);
    faces_.clear();
    bytes_.clear();
    failed_.clear();
}

int FontCache::lineWidth(TTF_Font* font, const std::string& text) {
    std::unordered_map<std::string, int>& known = widths_[font];
    if (auto it = known.find(text); it != known.end())
        return it->second;
    // The bound is per face: only this face's widths are forgotten, and `known` stays a valid
    // reference.
    if (known.size() >= kMaxRemembered)
        known.clear();
    const int width = TextLayout::lineWidth(font, text);
    known.emplace(text, width);
    return width;
}

size_t FontCache::PictureHash::operator()(const PictureKey& k) const {
    size_t h = std::hash<std::string>{}(k.text);
    for (size_t part :
         {reinterpret_cast<size_t>(k.device), static_cast<size_t>(k.generation),
          reinterpret_cast<size_t>(k.font), static_cast<size_t>(k.boxWidth),
          static_cast<size_t>(k.boxHeight), static_cast<size_t>(k.hAlign * 4 + k.vAlign)}) {
        h = h * 1000003u ^ part;
    }
    return h;
}

DeviceTexture* FontCache::picture(const PictureKey& key) const {
    auto it = pictures_.find(key);
    if (it == pictures_.end())
        return nullptr;
    // Being asked for moves a picture into the group evicted last; both fields are mutable so that
    // this const lookup can record it.
    it->second.askedFor = true;
    it->second.lastUse = ++pictureUses_;
    return it->second.texture.get();
}

void FontCache::makeRoomForPicture(size_t pixels) {
    if (pictures_.size() < kMaxRemembered && rememberedPixels_ + pixels <= kMaxRememberedPixels)
        return;
    // Iterators can be sorted and erased one by one because erasing from an unordered_map
    // invalidates only the erased element's iterator.
    std::vector<decltype(pictures_)::iterator> order;
    order.reserve(pictures_.size());
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it) order.push_back(it);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a->second.askedFor != b->second.askedFor)
            return !a->second.askedFor;
        return a->second.lastUse < b->second.lastUse;
    });
    // A quarter of the room at once, so the next pictures do not sort again each time.
    const size_t count = kMaxRemembered * 3 / 4;
    // With 1024 small pictures held, eviction stops at 767. A picture of more than 786432 pixels
    // can never meet this limit, so once eviction starts it empties the map, and the picture is
    // still kept afterwards.
    const size_t room = kMaxRememberedPixels * 3 / 4;
    for (auto it : order) {
        if (pictures_.size() < count && rememberedPixels_ + pixels <= room)
            break;
        // The size is taken off before the erase, which may release the texture it is read from.
        rememberedPixels_ -= pixelsOf(it->second.texture.get());
        pictures_.erase(it);
    }
}

void FontCache::keepPicture(const PictureKey& key, DeviceTexture* texture) {
    if (!texture)
        return;
    const size_t pixels = pixelsOf(texture);
    makeRoomForPicture(pixels);
    // A device seen for the first time starts at generation 0 here.
    uint64_t& newest = generations_[key.device];
    if (key.generation != newest) {
        // The older pictures were lost with the device's textures and are never asked for again.
        std::erase_if(pictures_, [&](const auto& entry) {
            if (entry.first.device == key.device && entry.first.generation != key.generation) {
                rememberedPixels_ -= pixelsOf(entry.second.texture.get());
                return true;
            }
            return false;
        });
        newest = key.generation;
    }
    KeptPicture& kept = pictures_[key];
    // Replacing a picture under the same key first takes off the old one's pixels, so the total
    // counts each entry once.
    if (kept.texture)
        rememberedPixels_ -= pixelsOf(kept.texture.get());
    kept.texture = RefPtr<DeviceTexture>(texture);
    kept.askedFor = false;
    kept.lastUse = ++pictureUses_;
    rememberedPixels_ += pixels;
}

TTF_Font* FontCache::font(const std::string& file, int pixelSize) {
    if (!ttfReady_ || pixelSize <= 0)
        return nullptr;
    if (TTF_Font* face = open(file, pixelSize))
        return face;
    // Goes through the loaded files in name order, and open() adds nothing to bytes_ for a file
    // already there, so the loop's iterators stay valid. The result is not stored under the
    // requested name, so a name that failed while no font was loaded can still get a fallback
    // later.
    for (const auto& [other, data] : bytes_) {
        if (TTF_Font* face = open(other, pixelSize))
            return face;
    }
    return nullptr;
}

TTF_Font* FontCache::open(const std::string& file, int pixelSize) {
    auto key = std::make_pair(file, pixelSize);
    // Looked up before failed_, so sizes already open keep working even if another size of the
    // same file failed.
    if (auto it = faces_.find(key); it != faces_.end())
        return it->second;
    if (failed_.count(file))
        return nullptr;

    auto data = bytes_.find(file);
    std::vector<uint8_t> fresh;
    if (data == bytes_.end()) {
        AssetSource* assets = services().assets;
        std::optional<std::vector<uint8_t>> read;
        std::string why = "no assets";
        if (assets && !file.empty())
            read = assets->read(file, why);
        if (read && read->empty())
            why = "the file is empty";
        if (!read || read->empty()) {
            // An empty name asks for whichever font is loaded; only real names are reported.
            if (!file.empty())
                Log::print(Log::Level::Warn, "font", "cannot read font \"%s\": %s", file.c_str(),
                           why.c_str());
            failed_.insert(file);
            return nullptr;
        }
        fresh = std::move(*read);
    }
    const std::vector<uint8_t>& bytes = data != bytes_.end() ? data->second : fresh;
    // Bytes already in bytes_ passed this check when they were first read.
    if (data == bytes_.end()) {
        if (std::string problem = sfntProblem(bytes); !problem.empty()) {
            Log::print(Log::Level::Warn, "font", "\"%s\" is not a usable font: %s", file.c_str(),
                       problem.c_str());
            failed_.insert(file);
            return nullptr;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands `rw` to SDL_ttf, which closes it with the face or when opening fails, so it is
    // not closed here.
    TTF_Font* face = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!face) {
        Log::print(Log::Level::Warn, "font", "\"%s\" is not a usable font: %s", file.c_str(),
                   TTF_GetError());
        failed_.insert(file);
        return nullptr;
    }
    // The face reads from the buffer for its whole life; std::map never moves a stored vector's
    // heap data, so moving `fresh` in keeps the pointer the face holds valid.
    if (data == bytes_.end())
        bytes_.emplace(file, std::move(fresh));
    faces_.emplace(key, face);
    return face;
}

}  // namespace eng
