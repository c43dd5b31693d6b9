#pragma once
// Sprite frames by name, read from sprite sheets: a property list (XML or binary, format 2)
// listing each frame's rectangle in one texture. A sheet is taken whole or not at all: a
// damaged one logs one line and adds nothing, and later requests for it fail silently (the
// game asks for its sheets again at each new play scene).

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

class AssetSource;
class TextureCache;

class SpriteFrameCache {
  public:
    /// Reads sheets through `assets` and their textures through `textures`; both must outlive
    /// the cache. Main thread only.
    SpriteFrameCache(AssetSource& assets, TextureCache& textures);
    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    /// Adds the frames of sheet `plistName`, loading the texture named in its metadata from the
    /// sheet's folder. Already loaded: does nothing. False (one log line) when the sheet or
    /// its texture cannot be used.
    bool addSpriteFramesWithFile(const std::string& plistName);
    /// Same, with the sheet's texture already loaded (e.g. by an asynchronous load).
    bool addSpriteFramesWithFile(const std::string& plistName, Texture2D* texture);
    /// Parses sheet bytes against `texture`; `plistName` is only used in messages and as the
    /// loaded-sheet key (may be empty to not record it).
    bool addSpriteFramesWithData(std::span<const uint8_t> plistBytes, Texture2D* texture,
                                 const std::string& plistName);
    /// True once `plistName` has been added.
    bool isSpriteFramesWithFileLoaded(const std::string& plistName) const;

    /// Registers one frame under `name` (retained), replacing any frame of that name; an
    /// unnamed frame takes `name` as its own.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame named `name`, or null; a missing name is logged once.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    /// The frame named `name`, or null, without logging.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    /// Drops every frame and forgets which sheets were loaded or failed; sprites keep their own
    /// frames.
    void removeSpriteFrames();

    /// One frame as read from a sheet, before it is checked against its texture.
    struct ParsedFrame;

  private:
    // The bytes of sheet `plistName` when it still needs adding; otherwise none, with `answer`
    // what the caller returns (true: loaded already; false: it failed, now or before).
    std::optional<std::vector<uint8_t>> sheetToAdd(const std::string& plistName, bool& answer);
    // Reads the frames and texture name of a sheet; false (logged through reject) when it is
    // malformed.
    bool parse(std::span<const uint8_t> bytes, const std::string& plistName,
               std::string& textureName, std::vector<ParsedFrame>& parsed);
    bool addParsed(const std::vector<ParsedFrame>& parsed, Texture2D* texture,
                   const std::string& plistName);
    // Logs "sprite sheet <plistName>: <why>" the first time the sheet fails; returns false.
    bool reject(const std::string& plistName, const std::string& why);

    AssetSource& assets_;
    TextureCache& textures_;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> loadedSheets_;
    std::set<std::string> failedSheets_;
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace eng
