// Ads in whole runs of the program: the bot gets past them, and a recording that met them
// replays to the same end, with ads on or off.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "desktop/CommandLine.h"
#include "tests/desktop/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

std::vector<int> scores(const std::string& lines) {
    std::vector<int> out;
    const std::regex game(R"(game \d+: score (\d+))");
    for (auto it = std::sregex_iterator(lines.begin(), lines.end(), game);
         it != std::sregex_iterator(); ++it) {
        out.push_back(std::stoi((*it)[1].str()));
    }
    return out;
}

class AdReplayTest : public ::testing::TestWithParam<const char*> {
  protected:
    ProgramDir scratch;
    fs::path dir{scratch.path()};
};

TEST_P(AdReplayTest, TwoAutoplayedGamesReplayToTheSameEnd) {
    const std::string ads = std::string("--ads=") + GetParam();
    const auto recording = (dir / "run.txt").string();
    std::string lines;
    // The first loss brings an interstitial (with ads on): the bot must close it to replay.
    ASSERT_EQ(runProgram({"--headless", ads, "--autoplay=random", "--seed", "5", "--games", "2",
                          "--record", recording, "--save-dir", (dir / "save").string()},
                         &lines),
              0);
    const std::vector<int> played = scores(lines);
    ASSERT_EQ(played.size(), 2u) << lines;
    // Different scores tell the second game's end from the first's.
    ASSERT_NE(played[0], played[1]);

    std::string dumps[2];
    for (std::string& dump : dumps) {
        const auto file = dir / "dump.json";
        ASSERT_EQ(runProgram({"--headless", ads, "--replay", recording, "--dump", file.string()}),
                  0);
        dump = readAll(file);
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_NE(dumps[0].find("\"lastScore\": " + std::to_string(played[1])), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ads, AdReplayTest, ::testing::Values("on", "none"));

TEST(AdsFlagTest, ParsesOnAndNoneAndRefusesTheRest) {
    struct Case {
        std::vector<std::string> args;
        bool ads;
        const char* error;  // a part of the message; "" when the line is fine
    };
    const Case cases[] = {
        {{}, true, ""},
        {{"--ads=on"}, true, ""},
        {{"--ads=none"}, false, ""},
        {{"--ads=none", "--ads=on"}, true, ""},
        {{"--ads=off"}, true, "'off'"},
        {{"--ads="}, true, "--ads"},
        {{"--ads"}, true, "unknown option"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parseArgs(c.args);
        const std::string line = c.args.empty() ? "(none)" : c.args.front();
        if (*c.error) {
            EXPECT_NE(cl.error.find(c.error), std::string::npos) << line << ": " << cl.error;
        } else {
            EXPECT_EQ(cl.error, "") << line;
            EXPECT_EQ(cl.ads, c.ads) << line;
        }
    }
}

}  // namespace
