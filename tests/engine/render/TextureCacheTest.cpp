#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Screenshot.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

constexpr float kFrame = 1.f / 60.f;

class TextureLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string png = (env.root() / "pic.png").string();
        ASSERT_TRUE(savePng(solidImage(20, 12, kGreen), png));
        env.write("sheet.pvr.ccz", makePvrCcz(solidImage(8, 6, kBlue)));
        scheduler = Scheduler::create();
        env.textures().setScheduler(scheduler.get());
    }

    struct Delivery {
        std::string name;
        Texture2D* texture;
        std::thread::id thread;
    };
    std::function<void(Texture2D*)> record(const std::string& name) {
        return [this, name](Texture2D* t) {
            deliveries.push_back({name, t, std::this_thread::get_id()});
        };
    }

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
    EXPECT_EQ(env.linesWith("missing.png"), 1);
}

TEST_F(TextureLoading, AsyncLoadCompletesAtTheNextUpdateOnTheMainThread) {
    env.textures().addImageAsync("sheet.pvr.ccz", record("sheet"));
    // Nothing arrives, and nothing is uploaded, before the scheduler runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(env.textures().getTextureForKey("sheet.pvr.ccz"), nullptr);

    scheduler->update(kFrame);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].thread, std::this_thread::get_id());
    ASSERT_NE(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[0].texture, env.textures().getTextureForKey("sheet.pvr.ccz"));
    EXPECT_EQ(deliveries[0].texture->getContentSize(), (Size{4, 3}));

    scheduler->update(kFrame);
    EXPECT_EQ(deliveries.size(), 1u) << "each load is delivered once";
}

TEST_F(TextureLoading, AsyncLoadsArriveTogetherInRequestOrderFailuresAsNull) {
    Texture2D* cached = env.textures().addImage("pic.png");
    env.textures().addImageAsync("sheet.pvr.ccz", record("sheet"));
    env.textures().addImageAsync("missing.png", record("missing"));
    env.textures().addImageAsync("pic.png", record("cached"));
    env.textures().addImageAsync("sheet.pvr.ccz", record("again"));
    env.textures().addImageAsync("pic.png", {});  // no callback wanted

    scheduler->update(kFrame);
    ASSERT_EQ(deliveries.size(), 4u);
    EXPECT_EQ(deliveries[0].name, "sheet");
    EXPECT_EQ(deliveries[1].name, "missing");
    EXPECT_EQ(deliveries[2].name, "cached");
    EXPECT_EQ(deliveries[3].name, "again");
    EXPECT_NE(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[1].texture, nullptr);
    EXPECT_EQ(deliveries[2].texture, cached);
    EXPECT_EQ(deliveries[3].texture, deliveries[0].texture) << "one texture per name";
    EXPECT_EQ(env.linesWith("missing.png"), 1);
}

TEST_F(TextureLoading, DamagedFileLoadedInTheBackgroundIsReportedOnTheMainThread) {
    env.write("broken.pvr.ccz", bytesOf("CCZ!not really"));
    env.textures().addImageAsync("broken.pvr.ccz", record("broken"));
    scheduler->update(kFrame);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].texture, nullptr);
    EXPECT_EQ(env.linesWith("broken.pvr.ccz"), 1);
}

TEST_F(TextureLoading, WithoutASchedulerTheDirectorsOneDelivers) {
    env.textures().setScheduler(nullptr);
    Director director;
    services().director = &director;
    env.textures().addImageAsync("pic.png", record("pic"));
    EXPECT_TRUE(deliveries.empty());
    director.tick(kFrame);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_NE(deliveries[0].texture, nullptr);
    services().director = nullptr;
    director.end();
}

TEST_F(TextureLoading, WithNoSchedulerAtAllTheLoadFinishesAtOnce) {
    env.textures().setScheduler(nullptr);
    services().director = nullptr;
    env.textures().addImageAsync("pic.png", record("pic"));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_NE(deliveries[0].texture, nullptr);
    EXPECT_EQ(env.linesWith("no scheduler"), 1);
}

TEST_F(TextureLoading, ACacheDestroyedBeforeDeliveryHandsOutNothing) {
    auto cache = std::make_unique<TextureCache>(env.device(), env.assets());
    cache->setScheduler(scheduler.get());
    cache->addImageAsync("pic.png", record("pic"));
    cache.reset();
    scheduler->update(kFrame);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].texture, nullptr);
}

TEST_F(TextureLoading, AFailedPictureIsReportedOnceHoweverOftenItIsAskedFor) {
    // A particle picture is asked for at every burst; its failure must not flood the log.
    env.write("broken.png", bytesOf("\x89PNG but not really"));
    for (const std::string name : {"missing.png", "broken.png"}) {
        SCOPED_TRACE(name);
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
    scheduler->update(kFrame);
    EXPECT_EQ(env.textures().addImage("missing.png"), nullptr);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[1].texture, nullptr);
    EXPECT_EQ(env.linesWith("missing.png"), 1);
}

}  // namespace
}  // namespace eng::test
