// A file the run writes (a recording, the bot's statistics, a screenshot) on a disk that is full:
// the run must say so and fail, not leave an empty file behind a success. /dev/full opens like
// any file and refuses every write with "No space left on device".

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/desktop/ProgramRunner.h"

namespace {

struct FullDiskCase {
    const char* name;
    const char* flag;
    const char* said;  // a part of the message
};

void PrintTo(const FullDiskCase& c, std::ostream* out) {
    *out << c.name;
}

class FullDiskOutputTest : public ::testing::TestWithParam<FullDiskCase> {
  protected:
    ProgramDir scratch;
};

TEST_P(FullDiskOutputTest, TheRunSaysSoAndFails) {
    const FullDiskCase& c = GetParam();
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    std::string errors;
    const int status =
        runProgram({"--headless", "--autoplay=random", "--seed", "2", "--games", "1", "--save-dir",
                    (scratch.path() / "save").string(), c.flag, "/dev/full"},
                   nullptr, &errors);

    EXPECT_EQ(status, 1);
    EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
    EXPECT_NE(errors.find("/dev/full"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FullDiskOutputTest,
    ::testing::Values(FullDiskCase{"Recording", "--record", "recording"},
                      FullDiskCase{"GameStatistics", "--stats", "statistics"},
                      FullDiskCase{"VolleyStatistics", "--stats-volleys", "statistics"},
                      FullDiskCase{"Screenshot", "--screenshot", "could not write the screenshot"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
