#include "engine/render/FontCache.h"

#include "engine/base/Services.h"
#include "engine/platform/AssetPaths.h"
#include "engine/platform/Log.h"

#include <optional>

namespace eng {

FontCache::FontCache() {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_)
        Log::print(Log::Level::Error, "font", "SDL_ttf failed to start: %s", TTF_GetError());
}

FontCache::~FontCache() {
    clear();
    if (ttfReady_)
        TTF_Quit();
}

void FontCache::clear() {
    for (auto& [key, face] : faces_) TTF_CloseFont(face);
    faces_.clear();
    bytes_.clear();
    failed_.clear();
}

TTF_Font* FontCache::font(const std::string& file, int pixelSize) {
    if (!ttfReady_ || pixelSize <= 0)
        return nullptr;
    if (TTF_Font* face = open(file, pixelSize))
        return face;
    for (const auto& [other, data] : bytes_) {
        if (TTF_Font* face = open(other, pixelSize))
            return face;
    }
    return nullptr;
}

TTF_Font* FontCache::open(const std::string& file, int pixelSize) {
    auto key = std::make_pair(file, pixelSize);
    if (auto it = faces_.find(key); it != faces_.end())
        return it->second;
    if (failed_.count(file))
        return nullptr;

    auto data = bytes_.find(file);
    std::vector<uint8_t> fresh;
    if (data == bytes_.end()) {
        AssetPaths* assets = services().assets;
        std::optional<std::vector<uint8_t>> read;
        if (assets)
            read = assets->readBytes(file);
        if (!read || read->empty()) {
            // An empty name asks for whichever font is loaded; only real names are reported.
            if (!file.empty())
                Log::print(Log::Level::Warn, "font", "cannot read font \"%s\"", file.c_str());
            failed_.insert(file);
            return nullptr;
        }
        fresh = std::move(*read);
    }
    const std::vector<uint8_t>& bytes = data != bytes_.end() ? data->second : fresh;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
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
