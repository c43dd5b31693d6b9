#pragma once
// Textures by file name. Loads synchronously, or asynchronously: the file is read and decoded
// on a worker thread, then uploaded and handed to the callback on the main thread. For
// reproducible runs a background load completes at a fixed scheduler update, whatever the
// machine: kDeliveryUpdates updates after its decode started, never before the update after the
// request, waiting there for the worker only if it is later still. Completions due at the same
// update come in request order. Meanwhile, once the worker knows the picture's size, the device
// texture is made blank in an earlier update (one a frame, when the device can), so that the
// completing update only fills it in: a big sheet's upload is then no longer one long frame.
// Where there are threads, a sheet (".pvr.ccz") is decoded a band of rows at a time and the
// bands uploaded in the updates that follow, a few megabytes an update, so that its pixels are
// never held whole beside the texture.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "engine/device/Image.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture2D.h"

namespace eng {

class AssetSource;
class DeviceTexture;
class RenderDevice;
class Scheduler;

class TextureCache {
  public:
    /// Uploads to `device` and reads through `assets` (both outlive the cache); `contentScale`
    /// is pixels per design point of the pictures. Main thread only, like every method here.
    TextureCache(RenderDevice& device, AssetSource& assets, float contentScale = 2.f);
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

    /// Updates from the start of a background decode to its completion: time for the worker to
    /// finish (about 83 ms at 60 updates a second), so that the main thread rarely waits.
    static constexpr uint64_t kDeliveryUpdates = 5;

    /// Reads and decodes `name` on a worker thread, calling `sized` once the size is known if it
    /// can; it runs there, so it must not touch the cache.
    using Decoder = std::function<std::optional<Image>(const std::string& name, std::string* error,
                                                       const ImageDecoder::SizeKnown& sized)>;

    /// Loads `name` in the background; `done` gets the texture (null on failure, logged as by
    /// addImage) on the main thread at the load's completion, as above. A name already cached or
    /// failed is handed over at the next update; one already loading joins that load. `done`
    /// may be empty.
    void addImageAsync(const std::string& name, std::function<void(Texture2D*)> done);
    /// Loads `name` in the background with nobody to hand it to: a later request finds it
    /// cached, or joins the load while it runs.
    void prefetchImage(const std::string& name);
    /// The cached texture of `name`, or null.
    Texture2D* getTextureForKey(const std::string& name) const;
    /// Forgets the texture of `name`, if cached: sprites that use it keep it alive until they
    /// go, and a later request loads it afresh. A load of it under way is left to finish.
    void removeTextureForKey(const std::string& name);
    /// Forgets every texture and every failed name; textures still used by sprites stay alive
    /// with them. Requests under way are still served; a new one loads afresh.
    void removeAllTextures();

    /// The scheduler that delivers asynchronous loads; by default the running director's.
    void setScheduler(Scheduler* scheduler) { scheduler_ = scheduler; }
    /// How background loads read and decode a file; by default ImageDecoder from the asset
    /// root. Empty restores the default.
    void setDecoder(Decoder decoder) { decoder_ = std::move(decoder); }
    /// Pixels per design point given to new textures.
    float getContentScale() const { return contentScale_; }

  private:
    struct Load;
    struct Delivery;

    // The load of `name` under way, started (with its due update) when there is none yet.
    std::shared_ptr<Load> startLoad(const std::string& name);
    // Counts `load`'s due update from the delivery scheduler's present.
    void countFromNow(Load& load) const;
    // Starts decoding the sheet `name` on a worker a band at a time, for `load`.
    void startBandedLoad(const std::string& name, Load& load);
    // Before the due update: makes the blank device texture once the size is known, in an
    // update of `scheduler` that has done nothing else, and uploads the bands decoded so far
    // into it within the update's budget.
    void prepare(Load& load, const Scheduler& scheduler);
    // Makes `load`'s blank device texture, if the device can.
    void makeBlank(Load& load);
    // Uploads the bands queued for `load`'s blank texture within the update's budget; with
    // `untilFinished`, every band up to the last, waiting for the worker.
    void uploadBands(Load& load, bool untilFinished);
    // Completes a band-by-band load: every band uploaded, or the picture taken whole.
    Texture2D* finishBanded(const std::string& name, Load& load);
    // Uploads `load` (or takes what is cached by now), forgets it and keeps the result on it.
    Texture2D* finishLoad(const std::string& name, Load& load);
    // Uploads `image` as the texture of `key`, whose pixels `source` gives again after the device
    // lost them.
    Texture2D* upload(const Image& image, const std::string& key, DeviceTexture::Source source);
    // Caches `deviceTexture` (the cache takes its own reference) under `key`, with `source`.
    Texture2D* keep(DeviceTexture& deviceTexture, const std::string& key,
                    DeviceTexture::Source source);
    // The source of a texture read from the file `name`: the file read and decoded again the
    // way addImage reads it, while the cache lives.
    DeviceTexture::Source fileSource(const std::string& name) const;
    // Logs `error` unless `name` has failed before; returns null for the caller to hand on.
    Texture2D* reportFailure(const std::string& name, const std::string& error);
    Scheduler* deliveryScheduler() const;

    RenderDevice& device_;
    AssetSource& assets_;
    float contentScale_;
    Scheduler* scheduler_ = nullptr;
    Decoder decoder_;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    // Names that could not be loaded: a picture used every frame must not log every frame.
    std::unordered_set<std::string> failed_;
    // Loads not finished yet, so that a second request for a name joins the first.
    std::unordered_map<std::string, std::shared_ptr<Load>> loads_;
    // The update loads were last prepared in, and the bytes of blank textures made and bands
    // uploaded in it: a few megabytes an update, so that no frame before a load is due grows
    // long (the due update itself takes what is left).
    static constexpr size_t kPrepareBytesPerUpdate = size_t{4} << 20;
    const Scheduler* preparedOn_ = nullptr;
    uint64_t preparedUpdate_ = 0;
    size_t preparedBytes_ = 0;
    // Queued completions check this before touching the cache, which may be gone by then.
    std::shared_ptr<TextureCache*> self_;
};

}  // namespace eng
