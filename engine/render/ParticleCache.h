#pragma once
// Particle definitions by asset name, each file read, parsed and given its picture once.
// Effects such as a burst per broken block ask for the same file many times a second:
// re-reading it each time would cost a parse per burst and, for a damaged file, a log line
// per burst.

#include <optional>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/render/ParticleConfig.h"
#include "engine/render/Texture2D.h"

namespace eng {

class AssetSource;
class TextureCache;

class ParticleCache {
  public:
    /// Reads definitions through `assets` and pictures through `textures` (may be null: no
    /// pictures); both must outlive the cache. Main thread only.
    ParticleCache(AssetSource& assets, TextureCache* textures);

    /// The definition in `name`, owned by the cache and valid until clear(). Null when the file
    /// cannot be read or is not a particle definition: the first request logs one line naming
    /// the reason, later ones return null at once.
    const ParticleConfig* config(const std::string& name);
    /// The picture of definition `name` (see loadTexture), looked up once; null for flat
    /// squares or when the definition is unusable.
    Texture2D* texture(const std::string& name);
    /// Forgets every definition, picture and failure; the next request reads the file again.
    void clear() { entries_.clear(); }

    /// Reads and parses `name` without any cache; nothing on failure, with the reason in
    /// `error`. For callers that run without a cache installed.
    static std::optional<ParticleConfig> load(AssetSource* assets, const std::string& name,
                                              std::string& error);
    /// The picture of definition `config` read from `name`: the file it names (relative to
    /// `name`'s folder) when that loads, else its embedded image, else null. A damaged embedded
    /// image logs one line.
    static Texture2D* loadTexture(TextureCache* textures, AssetSource* assets,
                                  const std::string& name, const ParticleConfig& config);
    /// Logs the one line about a definition that cannot be used.
    static void reportUnusable(const std::string& name, const std::string& error);

  private:
    struct Entry {
        std::optional<ParticleConfig> config;  // nothing: unusable, already reported
        RefPtr<Texture2D> texture;
        bool textureLooked = false;
    };
    Entry& entry(const std::string& name);

    AssetSource& assets_;
    TextureCache* textures_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace eng
