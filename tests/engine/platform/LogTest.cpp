/*
 * Checks how the static logging calls format a line and where it goes. Each test installs its own
 * Log in services(), whose sink collects the lines; the static calls find it there, filter by its
 * minimum level and fall back to stderr when no log or no sink is set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Services.h"
#include "engine/platform/Log.h"

namespace eng {
namespace {

struct Captured {
    Log::Level level;
    std::string line;
};

class LogTest : public ::testing::Test {
  protected:
    LogTest() : previous_(services().log) {
        log.setSink([this](Log::Level level, const std::string& line) {
            lines.push_back({level, line});
        });
        services().log = &log;
    }
    // The installed log is a member of this fixture, so the earlier pointer must be put back
    // before it dies, also after the test that sets it to null.
    ~LogTest() override { services().log = previous_; }

    Log log;
    std::vector<Captured> lines;

  private:
    Log* previous_;
};

TEST_F(LogTest, LinesCarryTheirTagLevelAndFormattedMessage) {
    Log::print(Log::Level::Debug, "main", "started %d of %s", 1, "Tessavil");
    Log::warn("texture %s missing", "home_play.png");
    // Width 5 pads the four characters of 12.5 with one blank, which is why two blanks follow the
    // colon in the expected line.
    Log::error("%5.1f%%", 12.5);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, Log::Level::Debug);
    EXPECT_EQ(lines[0].line, "main: started 1 of Tessavil");
    EXPECT_EQ(lines[1].level, Log::Level::Warn);
    EXPECT_EQ(lines[1].line, "eng: texture home_play.png missing");
    EXPECT_EQ(lines[2].line, "eng:  12.5%");
}

TEST_F(LogTest, LongMessagesAreNotCut) {
    std::string big(5000, 'x');
    Log::info("%s!", big.c_str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line, "eng: " + big + "!");
}

TEST_F(LogTest, LinesBelowTheMinimumLevelAreDropped) {
    log.setMinLevel(Log::Level::Warn);
    Log::debug("d");
    Log::info("i");
    Log::warn("w");
    Log::error("e");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, "eng: w");
    EXPECT_EQ(lines[1].line, "eng: e");
}

TEST_F(LogTest, WithoutAnInstalledLogLinesGoToStderr) {
    services().log = nullptr;
    ::testing::internal::CaptureStderr();
    Log::print(Log::Level::Info, "store", "hello %d", 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "I/store: hello 3\n");
    EXPECT_TRUE(lines.empty());
}

TEST_F(LogTest, AnEmptySinkRestoresStderr) {
    log.setSink(nullptr);
    ::testing::internal::CaptureStderr();
    Log::error("boom");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "E/eng: boom\n");
}

}  // namespace
}  // namespace eng
