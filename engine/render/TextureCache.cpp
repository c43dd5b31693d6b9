#include "engine/render/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <new>
#include <optional>

#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/device/RenderDevice.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/Log.h"
#include "engine/platform/ThreadSupport.h"

namespace eng {

namespace {

struct Decoded {
    std::optional<Image> image;
    std::string error;
    bool streamed = false;  // the pixels went through a BandQueue instead of `image`
    bool ok = false;        // a streamed decode that ended well
};

// The bands of a sheet decoded on the worker on their way to the main thread, which uploads
// them into the texture made blank ahead. Bounded in bytes, so that a big sheet is never whole
// in memory beside its texture: the worker waits for room.
class BandQueue {
  public:
    struct Band {
        int firstRow = 0;
        int rows = 0;
        std::vector<uint8_t> rgba;
    };

    // Worker: adds a band, waiting while the queue is full; false once nobody will take it.
    bool push(int firstRow, int rows, const uint8_t* rgba, size_t bytes) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock,
                      [&] { return abandoned_ || bands_.empty() || bytes_ + bytes <= kMaxBytes; });
        if (abandoned_)
            return false;
        bands_.push_back({firstRow, rows, std::vector<uint8_t>(rgba, rgba + bytes)});
        bytes_ += bytes;
        changed_.notify_all();
        return true;
    }
    // Worker: no more bands will come.
    void finish() {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }
    // Main thread: the first band waiting; with `wait`, the next one to come until the worker
    // finishes. None when there is none now (or, waiting, any more).
    std::optional<Band> take(bool wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wait)
            changed_.wait(lock, [&] { return finished_ || !bands_.empty(); });
        if (bands_.empty())
            return std::nullopt;
        Band band = std::move(bands_.front());
        bands_.pop_front();
        bytes_ -= band.rgba.size();
        changed_.notify_all();
        return band;
    }
    // Main thread: nobody will take the bands; the worker stops at its next one.
    void abandon() {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
        bands_.clear();
        bytes_ = 0;
        changed_.notify_all();
    }

  private:
    // A quarter or so of a 2048 x 1608 sheet: the worker then never waits long for the main
    // thread, which uploads what is queued once an update.
    static constexpr size_t kMaxBytes = size_t{4} << 20;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Band> bands_;
    size_t bytes_ = 0;
    bool finished_ = false;
    bool abandoned_ = false;
};

// Rows of a sheet decoded at a time, at its first load and after a lost device alike.
constexpr int kSheetBandRows = 64;

bool isSheetFile(const std::string& name) {
    const std::string suffix = ".pvr.ccz";
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Written once by the worker as soon as the header is read; polled by the main thread.
struct SizeNote {
    std::atomic<int> width{0};
    std::atomic<int> height{0};
    std::atomic<bool> known{false};
};

}  // namespace

struct TextureCache::Load {
    ~Load() {
        if (bands)
            bands->abandon();
    }
    std::string name;
    std::shared_future<Decoded> work;  // emptied once finished, which frees the pixels
    // Set for a sheet decoded band by band into `blank`; null when the worker decodes whole.
    std::shared_ptr<BandQueue> bands;
    bool bandFailed = false;  // a band could not be uploaded
    std::shared_ptr<SizeNote> size = std::make_shared<SizeNote>();
    // Schedulers are compared, never followed: a request through another scheduler counts
    // from its own present.
    const Scheduler* startedOn = nullptr;
    uint64_t dueUpdate = 0;
    bool blankTried = false;
    RefPtr<DeviceTexture> blank;  // made ahead of the due update, filled then
    bool finished = false;
    RefPtr<Texture2D> texture;  // once finished; null when the load failed
};

// Serves one request at its due update, queueing itself again until then; meanwhile it lets
// the cache prepare the load. It runs in `scheduler`'s own queue, so the scheduler is alive
// whenever it does.
struct TextureCache::Delivery {
    std::shared_ptr<TextureCache*> self;
    std::string name;
    std::shared_ptr<Load> load;  // null: the name was cached or had failed at the request
    std::function<void(Texture2D*)> done;
    Scheduler* scheduler;
    uint64_t dueUpdate;

    void operator()() {
        TextureCache* cache = *self;
        if (scheduler->getUpdateCount() < dueUpdate) {
            if (cache && load)
                cache->prepare(*load, *scheduler);
            Scheduler* queue = scheduler;
            queue->performFunctionInMainThread(std::move(*this));
            return;
        }
        Texture2D* texture = nullptr;
        if (cache)
            texture = load ? cache->finishLoad(name, *load) : cache->getTextureForKey(name);
        if (done)
            done(texture);
    }
};

TextureCache::TextureCache(RenderDevice& device, AssetSource& assets, float contentScale)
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
    if (auto it = loads_.find(name); it != loads_.end())
        return finishLoad(name, *it->second);
    std::string error;
    std::optional<Image> image = ImageDecoder::decodeFile(assets_, name, &error);
    if (!image)
        return reportFailure(name, error);
    return upload(*image, name, fileSource(name));
}

DeviceTexture::Source TextureCache::fileSource(const std::string& name) const {
    // Read again rather than kept: a sheet's pixels are not worth holding for a rare loss. A
    // sheet is decoded a band at a time, as its first load decodes it, and a PNG whole.
    return [self = self_, name](const DeviceTexture::Rows& rows) {
        TextureCache* cache = *self;
        if (!cache)
            return false;
        std::string error;
        bool ok = false;
        bool refused = false;  // the device has said why
        if (isSheetFile(name)) {
            int width = 0, height = 0;
            auto sized = [&](int w, int h) {
                width = w;
                height = h;
            };
            auto band = [&](int firstRow, int count, const uint8_t* rgba) {
                refused = !rows(width, height, firstRow, count, rgba);
                return !refused;
            };
            ok = ImageDecoder::decodeFileBands(cache->assets_, name, &error, sized, kSheetBandRows,
                                               band);
        } else if (std::optional<Image> image =
                       ImageDecoder::decodeFile(cache->assets_, name, &error)) {
            ok = rows(image->width, image->height, 0, image->height, image->rgba.data());
        }
        if (!ok && !refused && !error.empty())
            Log::print(Log::Level::Error, "image", "restoring a lost texture: %s", error.c_str());
        return ok;
    };
}

Texture2D* TextureCache::reportFailure(const std::string& name, const std::string& error) {
    if (failed_.insert(name).second)
        Log::print(Log::Level::Error, "image", "%s", error.c_str());
    return nullptr;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (Texture2D* cached = getTextureForKey(key))
        return cached;
    // Pictures made in memory have no file to read again, so their pixels are kept.
    return upload(image, key, DeviceTexture::keptSource(image));
}

Texture2D* TextureCache::upload(const Image& image, const std::string& key,
                                DeviceTexture::Source source) {
    DeviceTexture* deviceTexture = device_.createTexture(image);
    if (!deviceTexture)
        return reportFailure(key, key + ": upload failed");
    Texture2D* texture = keep(*deviceTexture, key, std::move(source));
    deviceTexture->release();
    return texture;
}

Texture2D* TextureCache::keep(DeviceTexture& deviceTexture, const std::string& key,
                              DeviceTexture::Source source) {
    deviceTexture.setSource(std::move(source));
    auto* texture = new Texture2D(&deviceTexture, contentScale_, key);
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

std::shared_ptr<TextureCache::Load> TextureCache::startLoad(const std::string& name) {
    std::shared_ptr<Load>& load = loads_[name];
    if (load)
        return load;
    load = std::make_shared<Load>();
    load->name = name;
    // The worker only reads and decodes; uploading must stay on the main thread. It keeps its
    // own share of the asset source, since it may outlive the cache.
    // Bands need a worker beside the main thread to take them: without threads (the browser)
    // a sheet is decoded whole, as it is needed.
    if (!decoder_ && kThreads && isSheetFile(name)) {
        startBandedLoad(name, *load);
        return load;
    }
    Decoder decode = decoder_;
    if (!decode) {
        decode = [assets = assets_.share()](const std::string& file, std::string* error,
                                            const ImageDecoder::SizeKnown& sized) {
            return ImageDecoder::decodeFile(*assets, file, error, sized);
        };
    }
    // Without threads the decode runs when the result is first needed: as the load finishes.
    constexpr std::launch launch = kThreads ? std::launch::async : std::launch::deferred;
    load->work = std::async(launch, [decode = std::move(decode), name, size = load->size] {
                     // A decode that runs late only waits; a frame that runs late shows. (A
                     // deferred decode runs on the main thread, which must keep its priority.)
                     if constexpr (kThreads)
                         giveWayToOtherThreads();
                     Decoded d;
                     try {
                         d.image = decode(name, &d.error, [&size](int width, int height) {
                             size->width = width;
                             size->height = height;
                             size->known.store(true, std::memory_order_release);
                         });
                     } catch (const std::bad_alloc&) {
                         // Handed back, it would end the program where the main thread takes
                         // the result; the texture fails like an unreadable one instead.
                         d.image = {};
                         d.error = "out of memory";
                     }
                     return d;
                 }).share();
    countFromNow(*load);
    return load;
}

void TextureCache::countFromNow(Load& load) const {
    if (Scheduler* scheduler = deliveryScheduler()) {
        load.startedOn = scheduler;
        load.dueUpdate = scheduler->getUpdateCount() + kDeliveryUpdates;
    }
}

void TextureCache::startBandedLoad(const std::string& name, Load& load) {
    load.bands = std::make_shared<BandQueue>();
    constexpr std::launch launch = kThreads ? std::launch::async : std::launch::deferred;
    load.work =
        std::async(launch, [assets = assets_.share(), name, size = load.size, bands = load.bands] {
            if constexpr (kThreads)
                giveWayToOtherThreads();
            Decoded d;
            d.streamed = true;
            try {
                auto sized = [&size](int width, int height) {
                    size->width = width;
                    size->height = height;
                    size->known.store(true, std::memory_order_release);
                };
                auto band = [&](int firstRow, int rows, const uint8_t* rgba) {
                    const size_t bytes = static_cast<size_t>(rows) * size->width * 4;
                    return bands->push(firstRow, rows, rgba, bytes);
                };
                d.ok = ImageDecoder::decodeFileBands(*assets, name, &d.error, sized, kSheetBandRows,
                                                     band);
            } catch (const std::bad_alloc&) {
                d.ok = false;
                d.error = "out of memory";
            }
            bands->finish();
            return d;
        }).share();
    countFromNow(load);
}

void TextureCache::prepare(Load& load, const Scheduler& scheduler) {
    if (load.finished)
        return;
    const uint64_t now = scheduler.getUpdateCount();
    if (preparedOn_ != &scheduler || preparedUpdate_ != now) {
        preparedOn_ = &scheduler;
        preparedUpdate_ = now;
        preparedBytes_ = 0;
    }
    if (!load.blankTried && load.size->known.load(std::memory_order_acquire)) {
        // A blank texture only in an update that has done nothing else: making one costs about
        // as much as the rest of a loading-screen frame.
        if (preparedBytes_ > 0)
            return;
        makeBlank(load);
        preparedBytes_ = static_cast<size_t>(load.size->width) * load.size->height * 4;
    }
    uploadBands(load, false);
}

void TextureCache::makeBlank(Load& load) {
    load.blankTried = true;
    if (DeviceTexture* blank = device_.createBlankTexture(load.size->width, load.size->height)) {
        load.blank = RefPtr<DeviceTexture>(blank);
        blank->release();
        // The bands uploaded so far are gone with a lost device: it fills the texture again
        // from the file, and the bands still to come land on the same rows.
        if (load.bands)
            blank->setSource(fileSource(load.name));
    }
}

void TextureCache::uploadBands(Load& load, bool untilFinished) {
    if (!load.bands || !load.blank)
        return;
    while (untilFinished || preparedBytes_ < kPrepareBytesPerUpdate) {
        std::optional<BandQueue::Band> band = load.bands->take(untilFinished);
        if (!band)
            return;
        if (!untilFinished)
            preparedBytes_ += band->rgba.size();
        if (!load.bandFailed &&
            !device_.fillTextureRows(*load.blank, band->firstRow, band->rows, band->rgba.data()))
            load.bandFailed = true;
    }
}

Texture2D* TextureCache::finishBanded(const std::string& name, Load& load) {
    // The size is known once a band has come (the worker may not even have begun before).
    std::optional<BandQueue::Band> first = load.bands->take(true);
    if (first && !load.blank)
        makeBlank(load);
    std::optional<Image> whole;
    if (first && load.blank) {
        if (!device_.fillTextureRows(*load.blank, first->firstRow, first->rows, first->rgba.data()))
            load.bandFailed = true;
        uploadBands(load, true);
    } else if (first) {
        // A device without two-step uploads gets the picture whole after all.
        whole.emplace();
        whole->width = load.size->width;
        whole->height = load.size->height;
        whole->rgba = std::move(first->rgba);
        while (std::optional<BandQueue::Band> band = load.bands->take(true))
            whole->rgba.insert(whole->rgba.end(), band->rgba.begin(), band->rgba.end());
    }
    const Decoded& d = load.work.get();
    if (!d.ok)
        return reportFailure(name, d.error);
    if (whole)
        return upload(*whole, name, fileSource(name));
    if (!load.blank || load.bandFailed)
        return reportFailure(name, name + ": upload failed");
    return keep(*load.blank, name, fileSource(name));
}

Texture2D* TextureCache::finishLoad(const std::string& name, Load& load) {
    if (load.finished)
        return load.texture.get();
    if (auto it = loads_.find(name); it != loads_.end() && it->second.get() == &load)
        loads_.erase(it);
    Texture2D* texture = getTextureForKey(name);
    if (!texture && load.bands) {
        texture = finishBanded(name, load);
    } else if (!texture) {
        const Decoded& d = load.work.get();
        if (!d.image) {
            texture = reportFailure(name, d.error);
        } else if (load.blank && load.blank->pixelWidth() == d.image->width &&
                   load.blank->pixelHeight() == d.image->height &&
                   device_.fillTexture(*load.blank, *d.image)) {
            texture = keep(*load.blank, name, fileSource(name));
        } else {
            texture = upload(*d.image, name, fileSource(name));
        }
    }
    if (load.bands) {
        // Taken already, or never to be (the name was cached meanwhile): the worker stops.
        load.bands->abandon();
    }
    load.work = {};
    load.blank = {};
    load.texture = RefPtr<Texture2D>(texture);
    load.finished = true;
    return texture;
}

void TextureCache::addImageAsync(const std::string& name, std::function<void(Texture2D*)> done) {
    Scheduler* scheduler = deliveryScheduler();
    if (!scheduler) {
        // Without a running scheduler there is no "next update": finish now.
        Log::warn("texture %s: no scheduler for an asynchronous load; loading now", name.c_str());
        Texture2D* texture = addImage(name);
        if (done)
            done(texture);
        return;
    }
    const uint64_t now = scheduler->getUpdateCount();
    std::shared_ptr<Load> load;
    uint64_t due = now + 1;
    if (!getTextureForKey(name) && !failed_.count(name)) {
        load = startLoad(name);
        // Never later than a decode started now would be, whatever the load was counted on.
        if (load->startedOn == scheduler)
            due = std::clamp(load->dueUpdate, now + 1, now + kDeliveryUpdates);
    }
    scheduler->performFunctionInMainThread(
        Delivery{self_, name, std::move(load), std::move(done), scheduler, due});
}

void TextureCache::prefetchImage(const std::string& name) {
    addImageAsync(name, {});
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    failed_.clear();
    loads_.clear();
}

}  // namespace eng
