#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <new>
#include <string>

#include "engine/platform/DurableFileWriter.h"
#include "tests/engine/platform/ScratchDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// Content whose version the test sets; it counts how often the writer asked for it.
struct Source {
    std::atomic<uint64_t> version{0};
    std::atomic<int> snapshots{0};
    std::string take(uint64_t& v) {
        ++snapshots;
        v = version;
        return "v" + std::to_string(v);
    }
};

TEST(DurableFileWriterTest, ABurstWhileAWriteRunsBecomesOneWriteOfTheNewest) {
    ScratchDir dir;
    Source source;
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    bool first = true;
    DurableFileWriter writer(dir.path(), dir / "f", [&](uint64_t& v) {
        if (first) {
            first = false;
            entered.set_value();
            released.wait();
        }
        return source.take(v);
    });
    source.version = 1;
    writer.request(1);
    entered.get_future().wait();
    // The writer is inside its first write: these versions pile up behind it.
    for (uint64_t v = 2; v <= 100; ++v) {
        source.version = v;
        writer.request(v);
    }
    release.set_value();
    ASSERT_TRUE(writer.wait(100, 10000));
    EXPECT_EQ(dir.read("f"), "v100");
    EXPECT_EQ(source.snapshots, 1) << "the write that started late took the newest content";
    EXPECT_EQ(writer.result().saved, 100u);

    source.version = 101;
    writer.request(101);
    ASSERT_TRUE(writer.wait(101, 10000));
    EXPECT_EQ(dir.read("f"), "v101");
    EXPECT_FALSE(dir.exists("f.tmp"));
}

TEST(DurableFileWriterTest, StoppingWritesTheVersionStillWaiting) {
    ScratchDir dir;
    Source source;
    {
        DurableFileWriter writer(dir.path(), dir / "f",
                                 [&](uint64_t& v) { return source.take(v); });
        source.version = 5;
        writer.request(5);
    }
    EXPECT_EQ(dir.read("f"), "v5");
}

TEST(DurableFileWriterTest, AWriteThatNeverReturnsIsLeftRunningAndOwnsWhatItTouches) {
    ScratchDir dir;
    // Everything the snapshot reads lives in here; when the thread lets go of its state this
    // goes too and says so.
    struct Disk {
        Source source;
        std::promise<void> entered;
        std::shared_future<void> answers;
        std::promise<void> released;
        ~Disk() { released.set_value(); }
    };
    auto disk = std::make_shared<Disk>();
    std::promise<void> answer;
    disk->answers = answer.get_future().share();
    std::future<void> released = disk->released.get_future();
    std::future<void> entered = disk->entered.get_future();
    {
        DurableFileWriter writer(dir.path(), dir / "f", [disk](uint64_t& v) {
            if (disk->source.snapshots == 0) {
                disk->entered.set_value();
                disk->answers.wait();  // a write stuck in the kernel
            }
            return disk->source.take(v);
        });
        disk->source.version = 1;
        writer.request(1);
        entered.wait();
        disk->source.version = 2;
        writer.request(2);
        EXPECT_FALSE(writer.stop(50)) << "the write is still running";
        EXPECT_FALSE(writer.stop(50)) << "a second stop gives the same answer";
    }
    disk.reset();
    EXPECT_FALSE(dir.exists("f"));
    // The disk answers at last, long after the writer is gone: the thread writes the version
    // still waiting with what it owns, then ends and lets go of it.
    answer.set_value();
    ASSERT_EQ(released.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(dir.read("f"), "v2");
}

TEST(DurableFileWriterTest, AFailedWriteSaysWhyAndLeavesTheOldFile) {
    ScratchDir dir;
    dir.write("f", "old");
    fs::create_directories(dir / "f.tmp/x");
    Source source;
    DurableFileWriter writer(dir.path(), dir / "f", [&](uint64_t& v) { return source.take(v); });
    source.version = 1;
    writer.request(1);
    ASSERT_TRUE(writer.wait(1, 10000));
    const DurableFileWriter::Result result = writer.result();
    EXPECT_FALSE(result.lastOk);
    EXPECT_EQ(result.saved, 0u);
    EXPECT_NE(result.error.find("f.tmp"), std::string::npos) << result.error;
    EXPECT_EQ(dir.read("f"), "old");

    fs::remove_all(dir / "f.tmp");
    source.version = 2;
    writer.request(2);
    ASSERT_TRUE(writer.wait(2, 10000));
    EXPECT_TRUE(writer.result().lastOk);
    EXPECT_EQ(dir.read("f"), "v2");
}

TEST(DurableFileWriterTest, MemoryRunningOutFailsTheWriteNotTheProgram) {
    // Another part of the program took the memory; the writer's thread is where it showed.
    ScratchDir dir;
    dir.write("f", "old");
    std::atomic<bool> starved{true};
    DurableFileWriter writer(dir.path(), dir / "f", [&](uint64_t& v) -> std::string {
        if (starved)
            throw std::bad_alloc();
        v = 2;
        return "v2";
    });
    writer.request(1);
    ASSERT_TRUE(writer.wait(1, 10000));
    EXPECT_FALSE(writer.result().lastOk);
    EXPECT_EQ(writer.result().error, "out of memory");
    EXPECT_EQ(dir.read("f"), "old");

    starved = false;
    writer.request(2);
    ASSERT_TRUE(writer.wait(2, 10000));
    EXPECT_TRUE(writer.result().lastOk);
    EXPECT_EQ(dir.read("f"), "v2");
}

}  // namespace
}  // namespace eng
