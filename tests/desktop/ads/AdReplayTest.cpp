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

// The close and a press that pauses the game come in one frame: the reward of the watched ad
// must reach the game before the pause covers it, as a phone's reward comes with the close.
class RewardThenPauseTest : public ::testing::TestWithParam<const char*> {
  protected:
    ProgramDir scratch;
    fs::path dir{scratch.path()};
};

TEST_P(RewardThenPauseTest, TheBallsOfAWatchedAdAreGranted) {
    const auto script = dir / "script.txt";
    std::ofstream(script) << "tessavil-input 1\nseed 7\nvisible 320 569\n"
                             // Play, then the extra-balls ad of the bottom bar while aiming.
                             "120 down 160 235\n120 up 160 235\n"
                             "330 down 32 22\n330 up 32 22\n"
                             // Its X, watched to the end, and at once the pause.
                             "700 down 265 359.5\n700 up 265 359.5\n"
                          << GetParam()
                          << "\n"
                             // The pause screen's continue.
                             "760 down 160 264.5\n760 up 160 264.5\n";
    const auto dump = dir / "dump.json";
    ASSERT_EQ(runProgram({"--headless", "--replay", script.string(), "--frames", "30", "--dump",
                          dump.string()}),
              0);
    const std::string state = readAll(dump);
    EXPECT_EQ(state.find("\"screen\": \"GamePause\""), std::string::npos);
    EXPECT_NE(state.find("\"text\": \"x4\""), std::string::npos) << state.substr(0, 400);
}

INSTANTIATE_TEST_SUITE_P(Ways, RewardThenPauseTest,
                         ::testing::Values("700 down 298 22\n700 up 298 22", "700 key escape"),
                         [](const auto& info) {
                             return info.index == 0 ? "PauseButton" : "Escape";
                         });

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
