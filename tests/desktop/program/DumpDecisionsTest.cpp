// The dump shows what the game decided, not only what it drew: the physics bodies with their
// masks and speeds, how labels are laid out, whether the sound is paused and where the music
// is, the danger line's own clock and every value the run saved.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/desktop/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

std::string compact(std::string json) {
    json.erase(std::remove_if(json.begin(), json.end(),
                              [](unsigned char c) { return std::isspace(c) != 0; }),
               json.end());
    return json;
}

class DumpDecisionsTest : public ::testing::Test {
  protected:
    // Play from the menu, then a volley fired straight up, the run ending at frame 330 with
    // `ending` (more events of that frame).
    std::string dumpAfterVolley(const std::string& ending = "") {
        const auto script = dir / "volley.txt";
        std::ofstream(script) << "tessavil-input 1\nseed 3\nvisible 320 569\n"
                                 "120 down 160 235\n120 up 160 235\n"
                                 "300 down 160 300\n303 move 160 320\n306 up 160 330\n"
                              << ending << "330 end\n";
        const auto dump = dir / "dump.json";
        EXPECT_EQ(runProgram({"--headless", "--replay", script.string(), "--dump", dump.string()}),
                  0);
        return compact(readAll(dump));
    }
    double number(const std::string& dump, const std::string& pattern) {
        std::smatch m;
        if (!std::regex_search(dump, m, std::regex(pattern)))
            return NAN;
        return std::stod(m[1].str());
    }

    ProgramDir scratch;
    fs::path dir{scratch.path()};
};

TEST_F(DumpDecisionsTest, BodiesShowTheirShapeMasksAndSpeed) {
    const std::string dump = dumpAfterVolley();
    // A ball in flight: a dynamic circle in the balls' own negative group, moving.
    std::smatch ball;
    const std::regex balls(
        R"re("body":\{"type":"dynamic","shapes":\[\{"shape":"circle","radius":[0-9.]+,"offset":\[0,0\]\}\],"category":[0-9]+,"collision":[0-9]+,"contact":[0-9]+,"group":(-[0-9]+),"velocity":\[(-?[0-9.e+-]+),(-?[0-9.e+-]+)\]\})re");
    ASSERT_TRUE(std::regex_search(dump, ball, balls)) << dump.substr(0, 2000);
    EXPECT_GT(std::hypot(std::stod(ball[2].str()), std::stod(ball[3].str())), 100.0);
    // The numbered blocks stand still as boxes of the cell's size; the walls are an edge box.
    EXPECT_NE(dump.find(R"("body":{"type":"static","shapes":[{"shape":"box","size":[37,45])"),
              std::string::npos);
    EXPECT_NE(dump.find(R"("shape":"edgeBox","size":[320,)"), std::string::npos);
}

TEST_F(DumpDecisionsTest, LabelsShowTheirLayoutAndTheDangerLineItsClock) {
    const std::string dump = dumpAfterVolley();
    EXPECT_NE(dump.find(R"("alignment":["left","top"],"dimensions":[0,0],"wrapWidth":0)"),
              std::string::npos);
    // The red line pulses on a scheduler of its own, at its calm pace with the board high.
    EXPECT_NE(dump.find(R"("frame":"redLine.png","timeScale":1,)"), std::string::npos);
    // Only such a node says so.
    EXPECT_EQ(dump.find("\"timeScale\""), dump.rfind("\"timeScale\""));
}

TEST_F(DumpDecisionsTest, TheSoundPausesInTheBackgroundWithTheMusicWhereItWas) {
    const std::string running = dumpAfterVolley();
    const std::string away = dumpAfterVolley("330 background\n");
    EXPECT_NE(running.find(R"("music":"playing")"), std::string::npos);
    EXPECT_NE(running.find(R"("effectsPaused":false)"), std::string::npos);
    EXPECT_NE(away.find(R"("music":"paused")"), std::string::npos);
    EXPECT_NE(away.find(R"("effectsPaused":true)"), std::string::npos);
    const double at = number(running, R"re("musicPosition":([0-9.e+-]+))re");
    // The music started after the loading screen and has played at most the 330 frames' worth.
    EXPECT_GT(at, 3.0);
    EXPECT_LE(at, 330 / 60.0);
    EXPECT_EQ(number(away, R"re("musicPosition":([0-9.e+-]+))re"), at);
}

TEST_F(DumpDecisionsTest, EverySavedValueIsListedWithItsFrame) {
    const std::string dump = dumpAfterVolley();
    // The play scene equips the first skin and marks the tutorial seen as it starts.
    EXPECT_NE(dump.find(R"({"key":"monster_current","value":11,"frame":120})"), std::string::npos)
        << dump.substr(dump.find("\"savedWrites\""));
    EXPECT_NE(dump.find(R"({"key":"showTutorial","value":true,"frame":120})"), std::string::npos);
}

}  // namespace
