#pragma once

#include <string>
#include <vector>

#include "Picture.h"

namespace assetgen {

// A named sprite sheet: its pictures packed into one texture, written as "<name>.plist"
// (format-2 frame list) and "<name>.pvr.ccz".
class SpriteSheet {
  public:
    explicit SpriteSheet(std::string name) : name_(std::move(name)) {}

    /// Adds pictures; a name may appear once per sheet.
    void add(std::vector<Picture> pictures);
    /// Packs and writes both files into `outDir`; false (with a message) on failure.
    bool write(const std::string& outDir) const;

    const std::string& name() const { return name_; }
    const std::vector<Picture>& pictures() const { return pictures_; }

  private:
    std::string name_;
    std::vector<Picture> pictures_;
};

}  // namespace assetgen
