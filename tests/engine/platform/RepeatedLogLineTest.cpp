#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/RepeatedLogLine.h"
#include "tests/engine/platform/LogCapture.h"

namespace eng {
namespace {

using testing::LogCapture;

// What a caller does with each event: its own line for the first of a run.
void drop(RepeatedLogLine& repeats, int times) {
    for (int i = 0; i < times; ++i) {
        if (repeats.occurred())
            Log::print(Log::Level::Warn, "jni", "result dropped");
    }
}

TEST(RepeatedLogLine, ARunIsOneLineThenItsCountAtEachPowerOfTenAndAtItsEnd) {
    LogCapture log;
    RepeatedLogLine repeats(Log::Level::Warn, "jni", "results dropped");
    drop(repeats, 8000);
    EXPECT_EQ(
        log.tagged("jni"),
        (std::vector<std::string>{"jni: result dropped", "jni: results dropped: 10 in all so far",
                                  "jni: results dropped: 100 in all so far",
                                  "jni: results dropped: 1000 in all so far"}));
    log.clear();
    repeats.endRun();
    EXPECT_EQ(log.tagged("jni"), std::vector<std::string>{"jni: results dropped: 8000 in all"});

    // A new run starts over with its own first line; a run of one has nothing more to say.
    log.clear();
    drop(repeats, 1);
    repeats.endRun();
    repeats.endRun();
    EXPECT_EQ(log.tagged("jni"), std::vector<std::string>{"jni: result dropped"});
}

}  // namespace
}  // namespace eng
