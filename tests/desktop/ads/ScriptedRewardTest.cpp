// The app's Java side in an input script: "F reward KIND RESULT" reports what jniRewardResult
// would, and "F ads on|none|never-ends" sets what the requests that follow get, so the edges of
// the reward contract replay from a file like any other input.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/desktop/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

const char* kHeader = "tessavil-input 1\nseed 7\nvisible 320 569\n";
// Play from the menu; the game is ready to aim from frame 300 on.
const char* kPlay = "120 down 160 235\n120 up 160 235\n";
// The extra-balls and the coins ad buttons of the bottom bar, and the X of a shown ad.
const char* kBallsAd = "32 22";
const char* kCoinsAd = "100 22";
const char* kAdClose = "265 359.5";

std::string tap(long frame, const char* at) {
    return std::to_string(frame) + " down " + at + "\n" + std::to_string(frame) + " up " + at +
           "\n";
}

// The balls the launcher shows ("x4"), or -999 without its label.
long ballsShown(const std::string& dump) {
    const std::string needle = "\"text\": \"x";
    const size_t at = dump.find(needle);
    return at == std::string::npos ? -999 : std::stol(dump.substr(at + needle.size()));
}

// The whole number after `"key": ` in a dump, or -999 when the key is missing.
long valueIn(const std::string& dump, const std::string& key) {
    const std::string needle = "\"" + key + "\": ";
    const size_t at = dump.find(needle);
    if (at == std::string::npos)
        return -999;
    return std::stol(dump.substr(at + needle.size()));
}

class ScriptedRewardTest : public ::testing::Test {
  protected:
    // Replays kHeader + `events` and returns the dump 10 frames after the last event.
    std::string run(const std::string& events, int expectedStatus = 0) {
        const auto script = dir / "script.txt";
        std::ofstream(script) << kHeader << events;
        const auto dump = dir / "dump.json";
        fs::remove(dump);
        EXPECT_EQ(runProgram({"--headless", "--replay", script.string(), "--frames", "10", "--dump",
                              dump.string()},
                             nullptr, &errors),
                  expectedStatus)
            << errors;
        return readAll(dump);
    }

    ProgramDir scratch;
    fs::path dir{scratch.path()};
    std::string errors;
};

TEST_F(ScriptedRewardTest, ResultsGrantOnlyWhatTheirKindAndResultEarn) {
    struct Case {
        const char* name;
        std::string events;
        long balls;  // the launcher's "xN"
        long coins;  // "currentCoin"; -999 when never written
    };
    const std::string play = kPlay;
    const Case cases[] = {
        // The play scene starts asking for nothing but grants the balls of kind 0 or 1.
        {"balls", play + "400 reward 0 1\n", 4, -999},
        {"result 2 earns too", play + "400 reward 1 2\n", 4, -999},
        {"result 0", play + "400 reward 0 0\n", 1, -999},
        {"result -1", play + "400 reward 0 -1\n", 1, -999},
        {"kind 5", play + "400 reward 5 1\n", 1, -999},
        {"kind -1", play + "400 reward -1 1\n", 1, -999},
        {"extreme numbers", play + "400 reward -2147483648 2147483647\n", 1, -999},
        // Kind 3 with no game-over screen on top pops nothing.
        {"continue in play", play + "400 reward 3 1\n", 1, -999},
        // A refused request still sets the bonus the next result of kind 0 or 1 grants.
        {"refused coins", play + "350 ads none\n" + tap(360, kCoinsAd) + "400 reward 0 1\n", 1, 5},
        // Balls then coins asked before either result: both results grant coins.
        {"two requests",
         play + "350 ads never-ends\n" + tap(360, kBallsAd) + tap(380, kAdClose) +
             tap(400, kCoinsAd) + tap(420, kAdClose) + "450 reward 0 1\n450 reward 1 1\n",
         1, 10},
    };
    for (const Case& c : cases) {
        const std::string dump = run(c.events);
        EXPECT_EQ(ballsShown(dump), c.balls) << c.name;
        EXPECT_EQ(valueIn(dump, "currentCoin"), c.coins) << c.name;
        EXPECT_NE(dump.find("\"screen\": \"GamePlay\""), std::string::npos) << c.name;
    }
}

TEST_F(ScriptedRewardTest, AShopRewardCountsOnlyWhileTheShopIsOpen) {
    // The menu's shop button, and Escape as its back button.
    const std::string open = tap(120, "280 70");
    EXPECT_EQ(valueIn(run(open + "200 reward 4 1\n"), "currentCoin"), 5);
    EXPECT_EQ(valueIn(run(open + "200 key escape\n300 reward 4 1\n"), "currentCoin"), -999);
}

TEST_F(ScriptedRewardTest, AResultInTheBackgroundWaitsForTheForeground) {
    const std::string events =
        std::string(kPlay) + "400 background\n400 reward 0 1\n400 foreground\n";
    const std::string dump = run(events);
    EXPECT_EQ(ballsShown(dump), 4);
    // Cut at the background: nothing was granted while the game stood still.
    EXPECT_EQ(ballsShown(run(std::string(kPlay) + "400 background\n400 reward 0 1\n")), 1);
}

TEST_F(ScriptedRewardTest, AnAdThatNeverEndsGrantsNothingAndLetsTheGameGoOn) {
    const std::string shown = std::string(kPlay) + "350 ads never-ends\n" + tap(360, kBallsAd);
    // Long past any countdown, the ad still shows: the game is in the background under it.
    std::string dump = run(shown + "1000 end\n");
    EXPECT_EQ(ballsShown(dump), 1);
    EXPECT_NE(dump.find("\"music\": \"paused\""), std::string::npos);
    // Closed, it reports nothing; ads on again, the next one grants its balls.
    dump = run(shown + tap(1000, kAdClose) + "1010 ads on\n" + tap(1020, kBallsAd) +
               tap(1400, kAdClose));
    EXPECT_EQ(ballsShown(dump), 4);
}

TEST_F(ScriptedRewardTest, ARecordingKeepsItsAdsModeForTheReplay) {
    const auto recording = dir / "run.txt";
    ASSERT_EQ(runProgram({"--headless", "--ads=none", "--seed", "7", "--frames", "100",
                          "--save-dir", (dir / "save").string(), "--record", recording.string()}),
              0);
    const std::string text = readAll(recording);
    ASSERT_NE(text.find("\n0 ads none\n100 end\n"), std::string::npos) << text;
    // Played on without --ads, the file's own line still answers "no ad".
    const std::string more = tap(120, "160 235") + tap(400, kBallsAd);
    std::ofstream(dir / "more.txt") << text.substr(0, text.rfind("100 end")) << more;
    const auto dump = dir / "dump.json";
    ASSERT_EQ(runProgram(
                  {"--headless", "--replay", (dir / "more.txt").string(), "--dump", dump.string()}),
              0);
    EXPECT_NE(readAll(dump).find("Ad is not ready"), std::string::npos);
}

}  // namespace
