#pragma once
// TrueType fonts opened from asset bytes, one face per (file, pixel size). The cache keeps each
// file's bytes alive for as long as any face made from it is open, since SDL_ttf reads lazily.

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

  private:
    TTF_Font* open(const std::string& file, int pixelSize);

    std::map<std::string, std::vector<uint8_t>> bytes_;       // file -> TTF data
    std::map<std::pair<std::string, int>, TTF_Font*> faces_;  // (file, px) -> face
    std::set<std::string> failed_;                            // files already reported
    bool ttfReady_ = false;
};

}  // namespace eng
