#include "engine/render/TextureCache.h"

#include <future>
#include <optional>

#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/device/RenderDevice.h"
#include "engine/platform/AssetPaths.h"
#include "engine/platform/Log.h"
#include "engine/platform/ThreadSupport.h"
#include "engine/render/ImageDecoder.h"

namespace eng {

namespace {

struct Decoded {
    std::optional<Image> image;
    std::string error;
};

}  // namespace

TextureCache::TextureCache(RenderDevice& device, AssetPaths& assets, float contentScale)
    : device_(device),
      assets_(assets),
      contentScale_(contentScale),
      self_(std::make_shared<TextureCache*>(this)) {}

TextureCache::~TextureCache() {
    *self_ = nullptr;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* cached = getTextureForKey(name))
        return cached;
    if (failed_.count(name))
        return nullptr;
    std::string error;
    std::optional<Image> image = ImageDecoder::decodeFile(assets_, name, &error);
    if (!image)
        return reportFailure(name, error);
    return upload(*image, name);
}

Texture2D* TextureCache::reportFailure(const std::string& name, const std::string& error) {
    if (failed_.insert(name).second)
        Log::print(Log::Level::Error, "image", "%s", error.c_str());
    return nullptr;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (Texture2D* cached = getTextureForKey(key))
        return cached;
    return upload(image, key);
}

Texture2D* TextureCache::upload(const Image& image, const std::string& key) {
    DeviceTexture* deviceTexture = device_.createTexture(image);
    if (!deviceTexture)
        return reportFailure(key, key + ": upload failed");
    auto* texture = new Texture2D(deviceTexture, contentScale_, key);
    deviceTexture->release();
    textures_[key] = RefPtr<Texture2D>(texture);
    texture->release();
    return texture;
}

Scheduler* TextureCache::deliveryScheduler() const {
    if (scheduler_)
        return scheduler_;
    Director* director = services().director;
    return director ? director->getScheduler() : nullptr;
}

void TextureCache::addImageAsync(const std::string& name, std::function<void(Texture2D*)> done) {
    std::shared_future<Decoded> work;
    if (!getTextureForKey(name) && !failed_.count(name)) {
        // The worker only reads and decodes; uploading must stay on the main thread. It keeps
        // its own copy of the asset root, since it may outlive the cache.
        // Without threads the decode runs when the result is first needed: at the same update.
        constexpr std::launch launch = kThreads ? std::launch::async : std::launch::deferred;
        work = std::async(launch, [assets = assets_, name]() mutable {
                   Decoded d;
                   d.image = ImageDecoder::decodeFile(assets, name, &d.error);
                   return d;
               }).share();
    }
    auto complete = [self = self_, name, work, done = std::move(done)] {
        TextureCache* cache = *self;
        Texture2D* texture = nullptr;
        if (cache) {
            texture = cache->getTextureForKey(name);
            if (!texture && work.valid()) {
                const Decoded& d = work.get();
                texture =
                    d.image ? cache->upload(*d.image, name) : cache->reportFailure(name, d.error);
            }
        }
        if (done)
            done(texture);
    };
    Scheduler* scheduler = deliveryScheduler();
    if (!scheduler) {
        // Without a running scheduler there is no "next update": finish now.
        Log::warn("texture %s: no scheduler for an asynchronous load; loading now", name.c_str());
        complete();
        return;
    }
    scheduler->performFunctionInMainThread(std::move(complete));
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    failed_.clear();
}

}  // namespace eng
