// Record, replay and dump: a game is fully determined by its seed, its starting progress and
// its input, so a replay must reproduce it exactly.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "game/services/Macros.h"
#include "host/InputScript.h"
#include "tests/desktop/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

class ReplayTest : public ::testing::Test {
  protected:
    ProgramDir scratch;
    fs::path dir{scratch.path()};
};

TEST_F(ReplayTest, ARecordedAutoplayGameReplaysToTheSameDump) {
    const auto run1 = (dir / "run.txt").string();
    std::string lines;
    ASSERT_EQ(runProgram({"--headless", "--autoplay=random", "--seed", "5", "--games", "1",
                          "--record", run1, "--save-dir", (dir / "save").string(), "--dump",
                          (dir / "live.json").string()},
                         &lines),
              0);
    ASSERT_NE(lines.find("game 1: score "), std::string::npos) << lines;
    const int score = std::stoi(lines.substr(lines.find("score ") + 6));

    ASSERT_EQ(runProgram({"--headless", "--replay", run1, "--dump", (dir / "a.json").string()}), 0);
    ASSERT_EQ(runProgram({"--headless", "--replay", run1, "--dump", (dir / "b.json").string()}), 0);
    const std::string a = readAll(dir / "a.json");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, readAll(dir / "b.json"));
    EXPECT_NE(a.find("\"lastScore\": " + std::to_string(score)), std::string::npos);
    EXPECT_NE(a.find("\"bestScore\": " + std::to_string(score)), std::string::npos);
}

TEST_F(ReplayTest, AutoplayWithOneSeedPrintsTheSameGamesTwice) {
    std::string first, second;
    for (std::string* out : {&first, &second}) {
        fs::remove_all(dir / "save");
        ASSERT_EQ(runProgram({"--headless", "--autoplay=random", "--seed", "1", "--games", "2",
                              "--save-dir", (dir / "save").string()},
                             out),
                  0);
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("game 2: score "), std::string::npos) << first;
    EXPECT_NE(first.find("games 2, best score "), std::string::npos) << first;
}

TEST_F(ReplayTest, AutoplayDoesNotClaimABestScoreTheSaveFolderRefused) {
    // A directory where the store writes its temporary file makes every write fail.
    fs::create_directories(dir / "save/progress.kv.tmp");
    std::string lines;
    ASSERT_EQ(runProgram({"--headless", "--autoplay", "--seed", "1", "--games", "1", "--save-dir",
                          (dir / "save").string()},
                         &lines),
              0);
    EXPECT_TRUE(std::regex_search(lines, std::regex("games 1, best score [0-9]+ \\(not saved\\)")))
        << lines;
    EXPECT_FALSE(fs::exists(dir / "save/progress.kv"));

    fs::remove(dir / "save/progress.kv.tmp");
    ASSERT_EQ(runProgram({"--headless", "--autoplay", "--seed", "1", "--games", "1", "--save-dir",
                          (dir / "save").string()},
                         &lines),
              0);
    EXPECT_EQ(lines.find("not saved"), std::string::npos) << lines;
}

TEST_F(ReplayTest, AHandWrittenScriptPlaysOneVolley) {
    // Tap play on the menu, then fire one ball straight up into the board.
    const auto script = dir / "hand.txt";
    std::ofstream(script) << "tessavil-input 1\nseed 7\nvisible 320 569\n"
                             "# the menu's play button\n120 down 160 235\n120 up 160 235\n"
                             "# aim straight up and let go\n300 down 150 300\n303 move 160 320\n"
                             "306 up 160 330\n";
    ASSERT_EQ(runProgram({"--headless", "--replay", script.string(), "--frames", "600", "--dump",
                          (dir / "hand.json").string()}),
              0);
    const std::string dump = readAll(dir / "hand.json");
    EXPECT_NE(dump.find("\"frames\": 907"), std::string::npos);
    EXPECT_NE(dump.find("\"screen\": \"GamePlay\""), std::string::npos);
    // Every hit on a numbered block scores one point and plays the block sound.
    size_t hits = 0;
    for (size_t at = dump.find("\"audio/block.mp3\""); at != std::string::npos;
         at = dump.find("\"audio/block.mp3\"", at + 1)) {
        ++hits;
    }
    EXPECT_GE(hits, 1u);
    // The score label sits at the top bar's height in the middle.
    const std::regex scoreLabel(
        R"re("type": "eng::Label",\s*"name": "[^"]*",\s*"tag": -?\d+,\s*"position": \[\s*160,\s*5\d\d(\.\d+)?\s*\],[^{}]*"text": "(\d+)")re");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(dump, match, scoreLabel));
    EXPECT_EQ(match[2].str(), std::to_string(hits));
    // A new game equips the first skin and, having shown the tutorial, stores that.
    EXPECT_NE(dump.find("\"monster_current\": 11"), std::string::npos);
    EXPECT_NE(dump.find("\"showTutorial\": true"), std::string::npos);
    EXPECT_EQ(dump.find("\"bestScore\""), std::string::npos);
}

TEST_F(ReplayTest, AReplayIgnoresWhatAnEarlierRunInTheProcessLeftBehind) {
    // Into a game and one volley: a granted continue or the sound switch left over from an
    // earlier run would change what the game does, the score what the dump shows.
    const auto script = dir / "volley.txt";
    std::ofstream(script) << "tessavil-input 1\nseed 7\nvisible 320 569\n"
                             "120 down 160 235\n120 up 160 235\n"
                             "300 down 150 300\n306 up 160 330\n";
    const auto dumpAfter = [&](const char* name) {
        EXPECT_EQ(runProgram({"--headless", "--replay", script.string(), "--frames", "300",
                              "--dump", (dir / name).string()}),
                  0);
        return readAll(dir / name);
    };
    Macros::getInstance()->reset();
    const std::string fresh = dumpAfter("fresh.json");
    Macros* left = Macros::getInstance();
    left->soundOn = true;
    left->continueGranted = true;
    left->ballTotal = 40;
    left->lastScore = 999;
    const std::string afterLeftovers = dumpAfter("left.json");
    Macros::getInstance()->reset();
    EXPECT_NE(fresh.find("\"screen\": \"GamePlay\""), std::string::npos);
    EXPECT_EQ(afterLeftovers, fresh);
}

TEST_F(ReplayTest, ReplayTappedTwiceInOneFrameOnThePauseScreenEndsWithOneGame) {
    // Play, the pause button (bottom right), then two taps on replay before a frame runs.
    const auto script = dir / "twice.txt";
    std::ofstream(script) << "tessavil-input 1\nseed 7\nvisible 320 569\n"
                             "120 down 160 235\n120 up 160 235\n200 down 305 25\n200 up 305 25\n"
                             "260 down 160 159.5\n260 up 160 159.5\n"
                             "260 down 160 159.5\n260 up 160 159.5\n300 end\n";
    ASSERT_EQ(runProgram({"--headless", "--replay", script.string(), "--frames", "30", "--dump",
                          (dir / "twice.json").string()}),
              0);
    const std::string dump = readAll(dir / "twice.json");
    EXPECT_NE(dump.find("\"frames\": 330"), std::string::npos);
    const std::regex stack(R"re("sceneStack": \[\s*\{[^{}]*"screen": "GamePlay"\s*\}\s*\])re");
    EXPECT_TRUE(std::regex_search(dump, stack)) << dump.substr(0, 300);
}

TEST_F(ReplayTest, NoFrameRunsInTheBackgroundAndARunEndingThereStops) {
    struct Case {
        const char* events;
        const char* frames;
        const char* music;
    };
    const Case cases[] = {
        // Back in the same frame: the extra frames run as usual.
        {"120 down 160 235\n120 up 160 235\n300 background\n300 foreground\n", "\"frames\": 361",
         "\"music\": \"playing\""},
        // Never back: nothing in the file can bring the game back, so the run ends there.
        {"120 down 160 235\n120 up 160 235\n300 background\n", "\"frames\": 300",
         "\"music\": \"paused\""},
    };
    for (const Case& c : cases) {
        const auto script = dir / "focus.txt";
        std::ofstream(script) << "tessavil-input 1\nseed 7\nvisible 320 569\n" << c.events;
        ASSERT_EQ(runProgram({"--headless", "--replay", script.string(), "--frames", "60", "--dump",
                              (dir / "focus.json").string()}),
                  0)
            << c.events;
        const std::string dump = readAll(dir / "focus.json");
        EXPECT_NE(dump.find(c.frames), std::string::npos) << c.events << dump.substr(0, 40);
        EXPECT_NE(dump.find("\"screen\": \"GamePlay\""), std::string::npos) << c.events;
        // The trip went through the app's hooks: the music pauses and comes back with it.
        EXPECT_NE(dump.find(c.music), std::string::npos) << c.events;
    }
}

TEST_F(ReplayTest, AFingerHeldWhenTheAppGoesIsCancelledNotReleased) {
    struct Case {
        const char* events;
        bool volleyHits;
        const char* topScreen;
    };
    // Into a game first; then the finger is held until the app loses the foreground.
    const Case cases[] = {
        // Aiming: the background takes the touch away, so no volley and no aim line remain.
        {"300 down 150 300\n303 move 160 320\n305 background\n305 foreground\n", false, "GamePlay"},
        // The same run as the recorder writes it, with the cancel on its own line.
        {"300 down 150 300\n303 move 160 320\n305 cancel 160 320\n305 background\n"
         "305 foreground\n",
         false, "GamePlay"},
        // An older recording released before going: that up is still a release and fires.
        {"300 down 150 300\n303 move 160 320\n305 up 160 320\n305 background\n"
         "305 foreground\n",
         true, "GamePlay"},
        // Holding the pause screen's replay: nothing is pressed, the pause screen stays.
        {"200 down 305 25\n200 up 305 25\n260 down 160 159.5\n262 background\n"
         "262 foreground\n",
         false, "GamePause"},
    };
    std::vector<std::string> dumps;
    for (const Case& c : cases) {
        const auto script = dir / "held.txt";
        std::ofstream(script) << "tessavil-input 1\nseed 7\nvisible 320 569\n"
                                 "120 down 160 235\n120 up 160 235\n"
                              << c.events;
        ASSERT_EQ(runProgram({"--headless", "--replay", script.string(), "--frames", "120",
                              "--dump", (dir / "held.json").string()}),
                  0)
            << c.events;
        const std::string dump = readAll(dir / "held.json");
        EXPECT_EQ(dump.find("\"audio/block.mp3\"") != std::string::npos, c.volleyHits) << c.events;
        EXPECT_EQ(dump.find("\"sportLine\""), std::string::npos) << c.events;
        const std::regex top(std::string(R"re("screen": ")re") + c.topScreen +
                             R"re("\s*\}\s*\])re");
        EXPECT_TRUE(std::regex_search(dump, top)) << c.events << dump.substr(0, 300);
        dumps.push_back(dump);
    }
    EXPECT_EQ(dumps[1], dumps[0]);
}

TEST_F(ReplayTest, WithoutADisplayTheProgramSaysHowToRunHeadless) {
    // Nothing chosen on purpose and nothing to show a window on.
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
    std::string errors;
    EXPECT_EQ(
        runProgram({"--frames", "5", "--save-dir", (dir / "save").string()}, nullptr, &errors), 1);
    EXPECT_NE(errors.find("no display"), std::string::npos) << errors;
    EXPECT_NE(errors.find("--headless"), std::string::npos) << errors;
}

TEST_F(ReplayTest, RefusedReplaysSayWhereAndSaveNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"tessavil-input 1\nseed 1\nvisible 320 569\n12 down 1 2\n12 hop 1 2\n", "line 5:"},
        {"tessavil-input 9\n", "line 1: unknown format version"},
        {"tessavil-input 1\nseed 1\nvisible 400 569\n", "line 3: the visible size 400 x 569"},
        {"tessavil-input 1\nseed 5\nvisible 320 569\n9223372036854775807 down 1 1\n",
         "line 4: frame 9223372036854775807 is beyond the last frame a script may name"},
    };
    for (const Case& c : cases) {
        const auto file = dir / "bad.txt";
        std::ofstream(file) << c.text;
        std::string errors;
        EXPECT_EQ(runProgram({"--headless", "--replay", file.string(), "--dump",
                              (dir / "bad.json").string()},
                             nullptr, &errors),
                  2);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(dir / "bad.json"));
    }
}

TEST_F(ReplayTest, WhatIsNoRecordingIsRefusedBeforeItIsRead) {
    // A pipe would block the open for ever, a device never ends, and a huge (here sparse) file
    // was read whole before its first line was looked at.
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const fs::path huge = dir / "huge.txt";
    std::ofstream(huge) << "tessavil-input 1\n";
    fs::resize_file(huge, InputScript::kMaxBytes + 1);
    const struct {
        fs::path file;
        const char* message;
    } cases[] = {
        {"/dev/zero", "is not a regular file"},
        {pipe, "is not a regular file"},
        {huge, "is larger than 128 MB"},
    };
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_EQ(runProgram({"--headless", "--replay", c.file.string()}, nullptr, &errors), 2);
        EXPECT_NE(errors.find("the replay file " + c.file.string() + " " + c.message),
                  std::string::npos)
            << errors;
    }
}

TEST_F(ReplayTest, AFolderGivenAsTheReplayIsNamedAsOne) {
    std::string errors;
    EXPECT_EQ(runProgram({"--headless", "--replay", dir.string()}, nullptr, &errors), 2);
    EXPECT_NE(errors.find(dir.string() + " is a directory"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("empty"), std::string::npos) << errors;
}

}  // namespace
