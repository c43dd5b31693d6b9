// A replay that loses the GL context in the middle of a volley: the program throws every
// texture away and makes it again, and what it draws afterwards is what it draws without.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/desktop/ProgramRunner.h"

namespace {

const char* const kVolley =
    "tessavil-input 1\nseed 3\nvisible 320 569\n"
    "120 down 160 235\n120 up 160 235\n"
    "300 down 150 300\n303 move 160 320\n306 up 160 330\n";

TEST(ContextLostReplayTest, TheFramesAfterALostContextAreTheFramesWithout) {
    ProgramDir dir;
    const auto run = [&](const std::string& name, const std::string& extra) {
        const auto script = dir.path() / (name + ".txt");
        std::ofstream(script) << kVolley << extra;
        const auto shot = dir.path() / (name + ".png");
        std::string out, err;
        EXPECT_EQ(runProgram({"--headless", "--replay", script.string(), "--frames", "30",
                              "--screenshot", shot.string()},
                             &out, &err),
                  0)
            << err;
        return readAll(shot);
    };
    const std::string without = run("without", "330 down 100 100\n");
    // Lost mid-flight, and again in the next frame, before anything was drawn in between.
    const std::string lost = run("lost", "320 contextlost\n321 contextlost\n330 down 100 100\n");
    ASSERT_FALSE(without.empty());
    EXPECT_TRUE(lost == without) << "the frame differs after a lost context";
}

}  // namespace
