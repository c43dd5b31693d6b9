/*
 * Checks how a texture cache loads pictures in the background and when it hands them over. A test
 * asks for a picture, steps a scheduler by hand, and compares the update, thread and texture noted
 * by its callback with a fixed due update, kDue updates after the load began. A steered decoder
 * makes the worker fast, slow or wrong about sizes, so the same timing can be demanded in each
 * case. A forwarding device notes when blank textures are made and rows are filled, which shows
 * how the upload work is spread. The last group uses the cache's own decoder, which delivers
 * sheets in bands of rows. Objects captured by a decoder or referenced by a cache have to outlive
 * their use, so declaration order and the resets at the end of tests matter.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/device/ForwardingDevice.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

constexpr float kFrame = 1.f / 60.f;
// The tests count from this value instead of a literal, but they need it to be above 2: in the
// prefetch table, a request made after 2 updates must still find its load under way.
constexpr uint64_t kDue = TextureCache::kDeliveryUpdates;
constexpr auto kPatience = std::chrono::seconds(10);

// The worker's decode as a test steers it: held at a gate (a slow worker) or waited for until
// it has finished (a fast one). Every wait gives up after kPatience, so nothing can hang.
class SteeredDecoder {
  public:
    explicit SteeredDecoder(const std::string& root) : assets_(root) {}

    TextureCache::Decoder decoder() {
        return [this](const std::string& name, std::string* error,
                      const ImageDecoder::SizeKnown& sized) {
            // Counted before the gate, so a decode that is being held already shows. It is atomic
            // because the tests read it without taking the mutex.
            ++calls;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // When the wait runs out the decode simply goes ahead, although held_ is still
                // true. The lock is dropped before decoding, so release() and waitFinished() are
                // not blocked by a long decode.
                changed_.wait_for(lock, kPatience, [this] { return !held_; });
            }
            // Only the size report is falsified: the cache hears 1 x 1 while the pixels keep their
            // real size. The inner lambda refers to `sized` by reference, which holds because it
            // is used during this call.
            auto image = ImageDecoder::decodeFile(
                assets_, name, error,
                lie_ ? ImageDecoder::SizeKnown([&](int, int) { sized(1, 1); }) : sized);
            // The count goes up for a failed decode too, and just before the image is returned. A
            // waiter therefore knows that the decoding is over, not that the cache already holds
            // the result.
            std::lock_guard<std::mutex> lock(mutex_);
            ++finished_;
            changed_.notify_all();
            return image;
        };
    }
    void hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // Reports a wrong size ahead of the pixels, as a damaged header could.
    void lieAboutTheSize() { lie_ = true; }
    // Counts every decode since this object was made, not since the last call, so two loads are
    // awaited with waitFinished(2). Returns false if the count is not reached in time.
    bool waitFinished(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return finished_ >= count; });
    }

    std::atomic<int> calls{0};

  private:
    const FolderAssetSource assets_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    // Read by the worker without the mutex, so it has to be set before the first load is
    // requested.
    bool lie_ = false;
    int finished_ = 0;
};

class TextureLoading : public ::testing::Test {
  protected:
    // The sizes come back halved in the tests, since a point is two pixels here: 20 x 12 pixels
    // give 10 x 6 points, and the 8 x 6 sheet gives 4 x 3. The steered decoder is only created
    // here; a test that wants it must install it with setDecoder().
    void SetUp() override {
        const std::string png = (env.root() / "pic.png").string();
        ASSERT_TRUE(savePng(solidImage(20, 12, kGreen), png));
        env.write("sheet.pvr.ccz", makePvrCcz(solidImage(8, 6, kBlue)));
        scheduler = Scheduler::create();
        env.textures().setScheduler(scheduler.get());
        steered = std::make_unique<SteeredDecoder>(env.root().string());
    }

    struct Delivery {
        std::string name;
        Texture2D* texture;
        std::thread::id thread;
        uint64_t update;
    };
    // The update number is read when the callback runs, from whatever `scheduler` points to at
    // that moment. A test that drives a different scheduler has to put it in `scheduler` first, or
    // the numbers mean nothing.
    std::function<void(Texture2D*)> record(const std::string& name) {
        return [this, name](Texture2D* t) {
            deliveries.push_back(
                {name, t, std::this_thread::get_id(), scheduler->getUpdateCount()});
        };
    }
    void updates(uint64_t count) {
        for (uint64_t i = 0; i < count; ++i) scheduler->update(kFrame);
    }
    // Updates until something is delivered (at most `limit`); the update it came at, or 0.
    uint64_t updateUntilDelivered(uint64_t limit = 4 * kDue) {
        const size_t before = deliveries.size();
        for (uint64_t i = 0; i < limit && deliveries.size() == before; ++i)
            scheduler->update(kFrame);
        // Zero is free to mean that nothing came: the count has already gone up when callbacks
        // run, so a delivery in a new scheduler's first update is noted as 1.
        return deliveries.size() == before ? 0 : deliveries.back().update;
    }

    // Declared first so that the workers it steers can finish after the cache and queue go.
    std::unique_ptr<SteeredDecoder> steered;
    RenderEnv env;
    RefPtr<Scheduler> scheduler;
    std::vector<Delivery> deliveries;
};

TEST_F(TextureLoading, SyncLoadGivesSizeInPointsAndCachesByName) {
    Texture2D* png = env.textures().addImage("pic.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->getContentSizeInPixels(), (Size{20, 12}));
    EXPECT_EQ(png->getContentSize(), (Size{10, 6}));
    EXPECT_EQ(png->getKey(), "pic.png");
    EXPECT_EQ(env.textures().addImage("pic.png"), png);
    EXPECT_EQ(env.textures().getTextureForKey("pic.png"), png);

    EXPECT_EQ(env.textures().addImage("missing.png"), nullptr);
    EXPECT_EQ(env.textures().getTextureForKey("missing.png"), nullptr);
    // One line for two questions: the failed load is logged, while looking up a key that is not
    // there adds nothing.
    EXPECT_EQ(env.linesWith("missing.png"), 1);
}

TEST_F(TextureLoading, ALoadCompletesAtItsDueUpdateOnTheMainThreadHoweverFastTheWorker) {
    // The scheduler is shared by both passes, so the second does not start at zero. The first pass
    // runs kDue - 1, then 1, then kDue updates, which makes `start` 2 * kDue for the slow worker.
    // The textures are dropped each time, or the second pass would find the sheet cached and never
    // use its worker.
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow worker" : "fast worker");
        SteeredDecoder worker(env.root().string());
        env.textures().removeAllTextures();
        env.textures().setDecoder(worker.decoder());
        deliveries.clear();
        const uint64_t start = scheduler->getUpdateCount();
        if (slow)
            worker.hold();
        env.textures().addImageAsync("sheet.pvr.ccz", record("sheet"));
        if (!slow) {
            ASSERT_TRUE(worker.waitFinished(1));
        }

        updates(kDue - 1);
        EXPECT_TRUE(deliveries.empty());
        EXPECT_EQ(env.textures().getTextureForKey("sheet.pvr.ccz"), nullptr);
        // The slow worker is let go only once the due update has begun to wait for it.
        std::thread late;
        if (slow) {
            // The release must come from another thread, because the main thread is expected to be
            // stuck inside the due update until the worker is done. The pause gives that update
            // time to begin waiting.
            late = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                worker.release();
            });
        }
        updates(1);
        // Joined ahead of the assertions below: a failing ASSERT returns from the test, and
        // destroying a thread that is still joinable ends the whole program.
        if (late.joinable())
            late.join();
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].update, start + kDue);
        EXPECT_EQ(deliveries[0].thread, std::this_thread::get_id());
        ASSERT_NE(deliveries[0].texture, nullptr);
        EXPECT_EQ(deliveries[0].texture, env.textures().getTextureForKey("sheet.pvr.ccz"));
        EXPECT_EQ(deliveries[0].texture->getContentSize(), (Size{4, 3}));

        updates(kDue);
        EXPECT_EQ(deliveries.size(), 1u) << "each load is delivered once";
        // The installed decoder points to `worker`, which dies at the end of this pass, so the
        // cache has to let go of it first.
        env.textures().setDecoder({});
    }
}

TEST_F(TextureLoading, ARequestJoinsAPrefetchUnderWayAndOneAfterItsDueUpdateComesNext) {
    struct Case {
        uint64_t updatesBeforeRequest;
        uint64_t deliveredAt;  // counted from the prefetch
    };
    // Up to kDue - 1 updates the request shares the prefetch's due update, however late it joins.
    // From kDue on the texture is cached, and the answer comes at the next update: a request after
    // kDue + 3 updates is answered at kDue + 4.
    const Case cases[] = {
        {0, kDue}, {2, kDue}, {kDue - 1, kDue}, {kDue, kDue + 1}, {kDue + 3, kDue + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("request after " + std::to_string(c.updatesBeforeRequest) + " updates");
        SteeredDecoder worker(env.root().string());
        env.textures().removeAllTextures();
        env.textures().setDecoder(worker.decoder());
        deliveries.clear();
        const uint64_t start = scheduler->getUpdateCount();
        env.textures().prefetchImage("sheet.pvr.ccz");
        updates(c.updatesBeforeRequest);
        // A prefetch nobody has asked for yet still completes at its due update.
        EXPECT_EQ(env.textures().getTextureForKey("sheet.pvr.ccz") != nullptr,
                  c.updatesBeforeRequest >= kDue);
        env.textures().addImageAsync("sheet.pvr.ccz", record("sheet"));
        EXPECT_EQ(updateUntilDelivered(), start + c.deliveredAt);
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].texture, env.textures().getTextureForKey("sheet.pvr.ccz"));
        EXPECT_NE(deliveries[0].texture, nullptr);
        EXPECT_EQ(worker.calls, 1) << "one decode, joined";
        env.textures().setDecoder({});
    }
}

// Three of the five requests fall due together: sheet, missing and the second sheet request. They
// arrive in the order asked, so the joined request comes after the failure and is not grouped with
// the load it joined. The cached picture comes ahead of them, and the request without a callback
// adds no delivery.
TEST_F(TextureLoading, RequestsDueTogetherArriveInRequestOrderFailuresAsNull) {
    env.textures().setDecoder(steered->decoder());
    Texture2D* cached = env.textures().addImage("pic.png");
    env.textures().addImageAsync("sheet.pvr.ccz", record("sheet"));
    env.textures().addImageAsync("missing.png", record("missing"));
    env.textures().addImageAsync("pic.png", record("cached"));
    env.textures().addImageAsync("sheet.pvr.ccz", record("again"));
    env.textures().addImageAsync("pic.png", {});  // no callback wanted

    updates(1);
    ASSERT_EQ(deliveries.size(), 1u) << "what is cached already comes at the next update";
    EXPECT_EQ(deliveries[0].name, "cached");
    EXPECT_EQ(deliveries[0].texture, cached);

    updates(kDue - 1);
    ASSERT_EQ(deliveries.size(), 4u);
    EXPECT_EQ(deliveries[1].name, "sheet");
    EXPECT_EQ(deliveries[2].name, "missing");
    EXPECT_EQ(deliveries[3].name, "again");
    EXPECT_NE(deliveries[1].texture, nullptr);
    EXPECT_EQ(deliveries[2].texture, nullptr);
    EXPECT_EQ(deliveries[3].texture, deliveries[1].texture) << "one texture per name";
    EXPECT_EQ(env.linesWith("missing.png"), 1);
    // The two calls are the sheet and the missing file. The picture loaded directly at the start
    // did not pass through the installed decoder.
    EXPECT_EQ(steered->calls, 2) << "the second request for the sheet joined the first";
}

TEST_F(TextureLoading, DamagedFileLoadedInTheBackgroundIsReportedOnTheMainThread) {
    env.write("broken.pvr.ccz", bytesOf("CCZ!not really"));
    env.textures().addImageAsync("broken.pvr.ccz", record("broken"));
    updates(kDue - 1);
    EXPECT_EQ(env.linesWith("broken.pvr.ccz"), 0) << "reported when due, like a success";
    updates(1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].texture, nullptr);
    EXPECT_EQ(env.linesWith("broken.pvr.ccz"), 1);
}

TEST_F(TextureLoading, MemoryRunningOutInTheBackgroundIsAFailedLoadNotAnAbort) {
    // The exception is thrown on the worker, where leaving a thread uncaught would end the
    // program. The cache has to turn it into an ordinary failure that waits for its due update.
    env.textures().setDecoder(
        [](const std::string&, std::string*,
           const ImageDecoder::SizeKnown&) -> std::optional<Image> { throw std::bad_alloc(); });
    env.textures().addImageAsync("pic.png", record("pic"));
    updates(kDue);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].texture, nullptr);
    EXPECT_EQ(env.linesWith("out of memory"), 1);
    env.textures().setDecoder({});
}

TEST_F(TextureLoading, WithoutASchedulerTheDirectorsOneDelivers) {
    // With its own scheduler taken away, the cache has to find the director's, so the ticks below
    // drive the load. The fixture's scheduler stands still, which is why the recorded update
    // number is not checked here.
    env.textures().setScheduler(nullptr);
    Director director;
    services().director = &director;
    env.textures().addImageAsync("pic.png", record("pic"));
    for (uint64_t i = 0; i < kDue - 1; ++i) director.tick(kFrame);
    EXPECT_TRUE(deliveries.empty());
    director.tick(kFrame);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_NE(deliveries[0].texture, nullptr);
    // Cleared while the director still exists, so that the services are not left pointing to a
    // local object once the test returns.
    services().director = nullptr;
    director.end();
}

TEST_F(TextureLoading, WithNoSchedulerAtAllTheLoadFinishesAtOnce) {
    env.textures().setScheduler(nullptr);
    services().director = nullptr;
    env.textures().addImageAsync("pic.png", record("pic"));
    // No update has run at this point, so the callback must have been called from within
    // addImageAsync() itself.
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_NE(deliveries[0].texture, nullptr);
    EXPECT_EQ(env.linesWith("no scheduler"), 1);
}

TEST_F(TextureLoading, ACacheDestroyedWhileItsLoadsAreUnderWayHandsOutNothing) {
    auto cache = std::make_unique<TextureCache>(env.device(), env.assets());
    cache->setScheduler(scheduler.get());
    cache->setDecoder(steered->decoder());
    // Held before the requests are made, so neither load can finish while the cache exists. The
    // gate opens only after the cache is gone, and the worker then finishes with nobody to take
    // its result.
    steered->hold();
    cache->addImageAsync("pic.png", record("pic"));
    cache->prefetchImage("sheet.pvr.ccz");
    updates(1);
    cache.reset();
    steered->release();
    updates(kDue - 2);
    EXPECT_TRUE(deliveries.empty());
    // The updates add up to 1 + (kDue - 2) + 1 = kDue. The callback is still owed its answer at
    // the usual time, with null for the texture; the prefetch had no callback and so adds no
    // delivery.
    updates(1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[0].update, kDue);
}

TEST_F(TextureLoading, AFailedPictureIsReportedOnceHoweverOftenItIsAskedFor) {
    // A particle picture is asked for at every burst; its failure must not flood the log.
    env.write("broken.png", bytesOf("\x89PNG but not really"));
    for (const std::string name : {"missing.png", "broken.png"}) {
        SCOPED_TRACE(name);
        // The first request fails and is logged; the others are answered from the remembered
        // failure. That is also why the asynchronous request below needs a single update and not
        // kDue.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(env.textures().addImage(name), nullptr);
        env.textures().addImageAsync(name, record(name));
        scheduler->update(kFrame);
        ASSERT_FALSE(deliveries.empty());
        EXPECT_EQ(deliveries.back().texture, nullptr);
        EXPECT_EQ(env.linesWith(name), 1);
    }
    // Forgetting the cache forgets the failures too: a repaired file then loads.
    ASSERT_TRUE(savePng(solidImage(4, 4, kRed), (env.root() / "broken.png").string()));
    EXPECT_EQ(env.textures().addImage("broken.png"), nullptr) << "failure remembered";
    env.textures().removeAllTextures();
    EXPECT_NE(env.textures().addImage("broken.png"), nullptr);
}

TEST_F(TextureLoading, AFailureFirstSeenInTheBackgroundIsNotReportedAgain) {
    env.textures().addImageAsync("missing.png", record("first"));
    env.textures().addImageAsync("missing.png", record("second"));
    updates(kDue);
    EXPECT_EQ(env.textures().addImage("missing.png"), nullptr);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[1].texture, nullptr);
    EXPECT_EQ(env.linesWith("missing.png"), 1);
}

TEST_F(TextureLoading, ASyncRequestTakesOverAPrefetchUnderWay) {
    env.textures().setDecoder(steered->decoder());
    env.textures().prefetchImage("sheet.pvr.ccz");
    // The texture is ready before any update has run. The updates that follow also pass the
    // prefetch's due time, and the later request must still get this same texture, not a second
    // one.
    Texture2D* now = env.textures().addImage("sheet.pvr.ccz");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getContentSize(), (Size{4, 3}));
    env.textures().addImageAsync("sheet.pvr.ccz", record("later"));
    updates(kDue);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].texture, now);
    EXPECT_EQ(steered->calls, 1);
}

// Passes everything to the headless device, noting at which update each blank texture is made;
// it can also be a device with no blank textures at all.
class BlankNotingDevice : public ForwardingDevice {
  public:
    // Both references are kept, so the inner device and the scheduler must outlive this object.
    BlankNotingDevice(RenderDevice& inner, const Scheduler& clock, bool blanks)
        : ForwardingDevice(inner), clock_(clock), blanks_(blanks) {}
    std::vector<uint64_t> blankAt;

    DeviceTexture* createBlankTexture(int width, int height) override {
        if (!blanks_)
            return nullptr;
        // Noted only when a texture is really asked of the inner device, so a device without
        // blanks leaves the list empty.
        blankAt.push_back(clock_.getUpdateCount());
        return ForwardingDevice::createBlankTexture(width, height);
    }
    // The update of each band uploaded, and the texture it went to.
    std::vector<std::pair<uint64_t, const DeviceTexture*>> rowsAt;
    bool fillTextureRows(DeviceTexture& texture, int firstRow, int rows,
                         const uint8_t* rgba) override {
        rowsAt.emplace_back(clock_.getUpdateCount(), &texture);
        return ForwardingDevice::fillTextureRows(texture, firstRow, rows, rgba);
    }

  private:
    const Scheduler& clock_;
    bool blanks_;
};

TEST_F(TextureLoading, BigUploadsAreSpreadOverUpdatesAndShowTheirPictures) {
    env.write("red.pvr.ccz", makePvrCcz(solidImage(8, 6, kRed)));
    struct Case {
        const char* what;
        bool deviceHasBlanks;
        bool sizeLies;
        std::vector<uint64_t> blankAt;
    };
    // Both sizes are known before the first update, so with one blank an update the two sheets get
    // theirs at 1 and 2. The lying worker causes the same two blanks, at 1 x 1, and the 8 x 6
    // result checked below shows that they were not used for the pictures.
    const Case cases[] = {
        {"blank textures made one an update, then filled", true, false, {1, 2}},
        {"a device without blank textures uploads when due", false, false, {}},
        {"a blank of the wrong size is not used", true, true, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SteeredDecoder worker(env.root().string());
        if (c.sizeLies)
            worker.lieAboutTheSize();
        auto clock = RefPtr<Scheduler>(Scheduler::create());
        BlankNotingDevice device(env.device(), *clock, c.deviceHasBlanks);
        deliveries.clear();
        // updates() and record() both work through this member, so it has to be the new clock.
        // Each case then starts counting at 0, as the expected {1, 2} requires.
        scheduler = clock;
        {
            // Lives in an inner scope so that it is gone before the device, clock and worker it
            // uses.
            TextureCache cache(device, env.assets());
            cache.setScheduler(clock.get());
            cache.setDecoder(worker.decoder());
            cache.addImageAsync("sheet.pvr.ccz", record("blue"));
            cache.addImageAsync("red.pvr.ccz", record("red"));
            ASSERT_TRUE(worker.waitFinished(2));
            updates(kDue);
            EXPECT_EQ(device.blankAt, c.blankAt);
            ASSERT_EQ(deliveries.size(), 2u);
            for (size_t i = 0; i < 2; ++i) {
                ASSERT_NE(deliveries[i].texture, nullptr);
                EXPECT_EQ(deliveries[i].texture->getContentSizeInPixels(), (Size{8, 6}));
                RefPtr<Sprite> sprite(Sprite::createWithTexture(deliveries[i].texture));
                sprite->setPosition(8, 8);
                const Image frame = env.render(*sprite);
                EXPECT_EQ(env.at(frame, {8, 8}), i == 0 ? kBlue : kRed);
            }
        }
        // Emptied while `device` still exists, so that anything the pool holds from this case is
        // let go before the device behind its textures.
        ReleasePool::instance().drain();
    }
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// With the default decoder a sheet is decoded a band of rows at a time into its texture.
class TextureLoadingInBands : public TextureLoading {
  protected:
    // The canvas with `texture` drawn at a quarter of its size in the middle.
    Image frameOf(Texture2D* texture) {
        // For a 64 x 256 picture this gives 32 x 128 points, and at a quarter scale 8 x 32.
        // Centred on (16, 16) it covers x from 12 to 20 and the full height from 0 to 32, which is
        // where the colour probes of the tests get their positions.
        RefPtr<Sprite> sprite(Sprite::createWithTexture(texture));
        sprite->setScale(0.25f);
        sprite->setPosition(16, 16);
        return env.render(*sprite);
    }
};

TEST_F(TextureLoadingInBands, ASheetDamagedAfterItsFirstRowsFailsWhenDueAndCachesNothing) {
    std::vector<uint8_t> bytes = makePvrCcz(solidImage(64, 300, kBlue));
    // The header survives and the data stops halfway, so the size can be announced before the
    // damage is met. Whatever was prepared by then must be neither delivered nor cached.
    bytes.resize(bytes.size() / 2);
    env.write("cut.pvr.ccz", bytes);
    env.textures().setDecoder({});
    env.textures().addImageAsync("cut.pvr.ccz", record("cut"));
    updates(kDue);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].texture, nullptr);
    EXPECT_EQ(env.linesWith("cut.pvr.ccz"), 1);
    EXPECT_EQ(env.textures().getTextureForKey("cut.pvr.ccz"), nullptr);
}

TEST_F(TextureLoadingInBands, ACacheGoneWhileTheWorkerWaitsForRoomDoesNotHang) {
    // 12 MiB of bands, three times what may wait at once, and nobody taking them.
    env.write("big.pvr.ccz", makePvrCcz(solidImage(2048, 1536, kRed)));
    auto cache = std::make_unique<TextureCache>(env.device(), env.assets());
    cache->setScheduler(scheduler.get());
    cache->prefetchImage("big.pvr.ccz");
    // Gives the worker time to fill the waiting room and block there. Destroying the cache must
    // then let it go, and the test passes by getting past the reset.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cache.reset();
    updates(kDue);
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(TextureLoadingInBands, BandsGoUpAsTheyComeAndMakeTheSamePictureAsAWholeDecode) {
    // Four bands of 64 rows, each quarter of the picture its own colour.
    const std::vector<uint8_t> bytes =
        makePvrCcz(quadrantImage(64, 256, kRed, kGreen, kBlue, kWhite));
    env.write("banded.pvr.ccz", bytes);
    env.write("whole.pvr.ccz", bytes);
    BlankNotingDevice device(env.device(), *scheduler, true);
    // Declared after the device so that it is destroyed first.
    TextureCache cache(device, env.assets());
    cache.setScheduler(scheduler.get());
    cache.addImageAsync("banded.pvr.ccz", record("banded"));
    // Time for the worker to decode every band before the first update.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    updates(kDue);
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_NE(deliveries[0].texture, nullptr);
    ASSERT_FALSE(device.rowsAt.empty());
    EXPECT_LT(device.rowsAt.front().first, kDue) << "uploaded in the updates before it was due";

    const Image banded = frameOf(deliveries[0].texture);
    // The same bytes under another name, so this is a second load and not the texture already
    // cached for the banded one.
    const Image whole = frameOf(cache.addImage("whole.pvr.ccz"));
    EXPECT_EQ(banded.rgba, whole.rgba);
    // Design points run bottom to top: the first band is at the top.
    EXPECT_EQ(env.at(banded, {14, 28}), kRed);
    // With y = 28 near the top and y = 4 near the bottom, both left of the centre at x = 16, the
    // probes hit the first and third quadrants. Bands stacked in the wrong order would swap the
    // colours.
    EXPECT_EQ(env.at(banded, {14, 4}), kBlue);
}

TEST_F(TextureLoadingInBands, TheWorkBeforeTheDueUpdateIsSpreadAFewMegabytesAnUpdate) {
    // 8 MiB in 16 bands of 512 KiB, and a second sheet whose blank must wait its turn.
    env.write("big.pvr.ccz", makePvrCcz(solidImage(2048, 1024, kRed)));
    env.write("small.pvr.ccz", makePvrCcz(solidImage(64, 64, kBlue)));
    BlankNotingDevice device(env.device(), *scheduler, true);
    TextureCache cache(device, env.assets());
    cache.setScheduler(scheduler.get());
    cache.addImageAsync("big.pvr.ccz", record("big"));
    cache.addImageAsync("small.pvr.ccz", record("small"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    updates(kDue);
    ASSERT_EQ(deliveries.size(), 2u);
    ASSERT_NE(deliveries[0].texture, nullptr);
    ASSERT_NE(deliveries[1].texture, nullptr);
    ASSERT_EQ(device.blankAt.size(), 2u);
    // The big blank fills its update; the small one comes in an update with nothing before it.
    const DeviceTexture* big = deliveries[0].texture->getDeviceTexture();
    // Counts only the big sheet's bands, since the small sheet's rows are noted in the same list.
    auto bigBandsAt = [&](uint64_t update) {
        return std::count_if(device.rowsAt.begin(), device.rowsAt.end(), [&](const auto& entry) {
            return entry.first == update && entry.second == big;
        });
    };
    // (A worker too slow to tell a size before the due update leaves that blank to it.)
    for (const uint64_t blank : device.blankAt) {
        if (blank < kDue) {
            EXPECT_EQ(bigBandsAt(blank), 0) << "blank at " << blank;
        }
    }
    // The due update is left out because it has to finish whatever remains. Before it, at most 8
    // bands of 512 KiB, or 4 MiB, may go up in one update, so the 16 bands need at least two.
    for (uint64_t update = 1; update < kDue; ++update) {
        SCOPED_TRACE(update);
        EXPECT_LE(bigBandsAt(update), 8);
    }
}

TEST_F(TextureLoadingInBands, ADeviceThatLosesItsTexturesBeforeTheDueUpdateStillGetsThePicture) {
    const std::vector<uint8_t> bytes =
        makePvrCcz(quadrantImage(64, 256, kRed, kGreen, kBlue, kWhite));
    env.write("banded.pvr.ccz", bytes);
    env.write("whole.pvr.ccz", bytes);
    env.textures().addImageAsync("banded.pvr.ccz", record("banded"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    updates(1);  // the blank texture, and the bands into it
    // What the first update uploaded is lost here, so the remaining bands alone could not make the
    // picture. The comparison with the whole sheet, and the red probe in the first band, require
    // the early rows to be there again.
    env.device().loseTextures();
    updates(kDue - 1);
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_NE(deliveries[0].texture, nullptr);
    const Image banded = frameOf(deliveries[0].texture);
    EXPECT_EQ(banded.rgba, frameOf(env.textures().addImage("whole.pvr.ccz")).rgba);
    EXPECT_EQ(env.at(banded, {14, 28}), kRed);
}

TEST_F(TextureLoadingInBands, ABigSheetArrivesWholeWhenDue) {
    env.write("big.pvr.ccz", makePvrCcz(solidImage(2048, 1536, kRed)));
    env.textures().setDecoder({});
    env.textures().addImageAsync("big.pvr.ccz", record("big"));
    // At 2048 x 1536 x 4 bytes the sheet is 12 MiB, more than may wait at once. The worker cannot
    // have it all ready beforehand, so bands must be taken while it is still decoding, and the
    // load must still end on time.
    updates(kDue);
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_NE(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[0].texture->getContentSizeInPixels(), (Size{2048, 1536}));
}

}  // namespace
}  // namespace eng::test
