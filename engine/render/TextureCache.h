#pragma once
// Textures by file name. Loads synchronously, or asynchronously: the file is read and decoded
// on a worker thread, then uploaded and handed to the callback on the main thread. For
// reproducible runs an asynchronous load always completes at the first scheduler update after
// the request (waiting there for the worker if needed), and completions come in request order.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "engine/device/Image.h"
#include "engine/render/Texture2D.h"

namespace eng {

class AssetPaths;
class RenderDevice;
class Scheduler;

class TextureCache {
  public:
    /// Uploads to `device` and reads through `assets` (both outlive the cache); `contentScale`
    /// is pixels per design point of the pictures. Main thread only, like every method here.
    TextureCache(RenderDevice& device, AssetPaths& assets, float contentScale = 2.f);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture of file `name` (PNG or ".pvr.ccz"), loading it if needed; owned by the cache.
    /// Null when it cannot be read, decoded or uploaded: the first failure of a name logs one
    /// line, later requests for it return null at once without reading the file again.
    Texture2D* addImage(const std::string& name);
    /// Uploads `image` and caches it under `key` (replacing nothing: an existing key is
    /// returned as is). Null, with one log line, on failure.
    Texture2D* addImage(const Image& image, const std::string& key);
    /// Loads `name` in the background; `done` gets the texture (null on failure, logged as by
    /// addImage) on the main thread at the next scheduler update. `done` may be empty.
    void addImageAsync(const std::string& name, std::function<void(Texture2D*)> done);
    /// The cached texture of `name`, or null.
    Texture2D* getTextureForKey(const std::string& name) const;
    /// Forgets every texture and every failed name; textures still used by sprites stay alive
    /// with them.
    void removeAllTextures();

    /// The scheduler that delivers asynchronous loads; by default the running director's.
    void setScheduler(Scheduler* scheduler) { scheduler_ = scheduler; }
    /// Pixels per design point given to new textures.
    float getContentScale() const { return contentScale_; }

  private:
    Texture2D* upload(const Image& image, const std::string& key);
    // Logs `error` unless `name` has failed before; returns null for the caller to hand on.
    Texture2D* reportFailure(const std::string& name, const std::string& error);
    Scheduler* deliveryScheduler() const;

    RenderDevice& device_;
    AssetPaths& assets_;
    float contentScale_;
    Scheduler* scheduler_ = nullptr;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    // Names that could not be loaded: a picture used every frame must not log every frame.
    std::unordered_set<std::string> failed_;
    // Queued completions check this before touching the cache, which may be gone by then.
    std::shared_ptr<TextureCache*> self_;
};

}  // namespace eng
