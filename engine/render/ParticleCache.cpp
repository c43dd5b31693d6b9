/*
 * Loads particle definitions and their pictures on first request and remembers failures as well as
 * results. config() and texture() both go through entry(), which reads and parses an unknown name
 * and stores the outcome; the picture is looked up later, at the first texture() call for a usable
 * definition. load() and loadTexture() are static and touch no entry, so they also work without a
 * cache object.
 */
#include "engine/render/ParticleCache.h"

#include "engine/device/Image.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/Log.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

std::string folderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    // Keeps the slash, so "fx/fire.plist" gives "fx/"; a name without a folder gives an empty
    // string.
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

ParticleCache::ParticleCache(AssetSource& assets, TextureCache* textures)
    : assets_(assets), textures_(textures) {}

ParticleCache::Entry& ParticleCache::entry(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        std::string error;
        Entry fresh;
        fresh.config = load(&assets_, name, error);
        // A failed load is stored too, with an empty config, which is what stops a second read and
        // a second log line. Map elements stay in place when the map grows, so pointers handed out
        // by config() survive later insertions.
        it = entries_.emplace(name, std::move(fresh)).first;
        if (!it->second.config)
            reportUnusable(name, error);
    }
    return it->second;
}

const ParticleConfig* ParticleCache::config(const std::string& name) {
    Entry& e = entry(name);
    return e.config ? &*e.config : nullptr;
}

Texture2D* ParticleCache::texture(const std::string& name) {
    Entry& e = entry(name);
    if (e.config && !e.textureLooked) {
        // Set whatever the lookup returns, so a null picture is remembered instead of being
        // decoded and reported again at each call.
        e.textureLooked = true;
        e.texture = RefPtr<Texture2D>(loadTexture(textures_, &assets_, name, *e.config));
    }
    return e.texture.get();
}

std::optional<ParticleConfig> ParticleCache::load(AssetSource* assets, const std::string& name,
                                                  std::string& error) {
    if (!assets) {
        error = "cannot read the file: no assets";
        return std::nullopt;
    }
    std::string why;
    std::optional<std::vector<uint8_t>> bytes = assets->read(name, why);
    if (!bytes) {
        error = "cannot read the file: " + why;
        return std::nullopt;
    }
    ParticleConfig config;
    if (!ParticleConfig::parse(bytes->data(), bytes->size(), config, error))
        return std::nullopt;
    return config;
}

Texture2D* ParticleCache::loadTexture(TextureCache* textures, AssetSource* assets,
                                      const std::string& name, const ParticleConfig& config) {
    if (!textures)
        return nullptr;
    if (!config.textureFileName.empty()) {
        // The existence check below lets a missing file fall through quietly to the embedded
        // image.
        const std::string file = folderOf(name) + config.textureFileName;
        // A named file that is there but damaged has been reported by the texture cache; the
        // embedded copy may still be good.
        if (assets && assets->exists(file)) {
            if (Texture2D* texture = textures->addImage(file))
                return texture;
        }
    }
    if (config.textureImageData.empty())
        return nullptr;
    // The suffix keeps the embedded picture apart from a texture stored under the plain file name.
    // Because the texture cache holds it, a later call can find it without decoding again.
    const std::string key = name + "#textureImageData";
    if (Texture2D* cached = textures->getTextureForKey(key))
        return cached;
    std::string error;
    std::optional<std::vector<uint8_t>> bytes =
        ParticleConfig::decodeImageData(config.textureImageData, error);
    std::optional<Image> image;
    // Passing `error` keeps the decoder from logging by itself; whichever step failed, its reason
    // goes into the single line below.
    if (bytes)
        image = ImageDecoder::decodePng(*bytes, name, &error);
    if (!image) {
        Log::print(Log::Level::Warn, "particles", "\"%s\": %s; drawing plain squares", name.c_str(),
                   error.c_str());
        return nullptr;
    }
    return textures->addImage(*image, key);
}

void ParticleCache::reportUnusable(const std::string& name, const std::string& error) {
    Log::print(Log::Level::Warn, "particles", "\"%s\": %s; the effect shows nothing", name.c_str(),
               error.c_str());
}

}  // namespace eng
