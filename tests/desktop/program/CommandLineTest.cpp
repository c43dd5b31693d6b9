// The command line's bounds: how long a run may be asked to last, how many bot games, and the
// screen's shape.

#include <gtest/gtest.h>

#include "tests/desktop/ProgramRunner.h"

namespace {

TEST(CommandLineTest, FramesGamesAndTheScreenAreBoundedAndMustMakeSense) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // a part of the message; "" when the line is fine
    };
    const Case cases[] = {
        {{"--frames", "100000000"}, ""},
        {{"--frames", "0"}, ""},
        {{"--frames", "100000001"}, "--frames: 100000001 is more than 100000000 frames"},
        {{"--frames", "9223372036854775808"}, "is more than 100000000 frames"},
        {{"--frames", "-1"}, "not a valid number"},
        {{"--frames", "1e9"}, "not a valid number"},
        {{"--seed", "4294967295"}, ""},
        {{"--seed", "-1"}, "--seed: '-1' is not a seed (a whole number from 0 to 4294967295)"},
        {{"--seed", "4294967296"}, "from 0 to 4294967295"},
        {{"--seed", "seven"}, "from 0 to 4294967295"},
        {{"--autoplay", "--games", "3"}, ""},
        {{"--games", "3", "--autoplay"}, ""},
        {{"--autoplay", "--games", "0"}, "--games: give a number of games from 1 up"},
        {{"--games", "3"}, "--games counts the bot's games: give it with --autoplay"},
        {{"--headless", "--games", "2", "--frames", "60"}, "with --autoplay"},
        {{"--renderer", "opengles2"}, ""},
        {{"--renderer", "software", "--headless"}, ""},
        {{"--renderer", "opengl", "--headless"}, "--headless always draws with software"},
        {{"--renderer", "direct3d"}, "--renderer: 'direct3d' is not 'software', 'opengl'"},
        {{"--renderer"}, "--renderer needs a renderer name"},
        {{"--visible-height", "480"}, ""},
        {{"--visible-height", "800"}, ""},
        {{"--visible-height", "479"}, "--visible-height: '479' is not a number from 480 to 800"},
        {{"--visible-height", "801"}, "is not a number from 480 to 800"},
        {{"--visible-height", "692.5"}, "is not a number from 480 to 800"},
        {{"--visible-height"}, "a number"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parseArgs(c.args);
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        if (*c.error) {
            EXPECT_NE(cl.error.find(c.error), std::string::npos) << line << ": " << cl.error;
        } else {
            EXPECT_EQ(cl.error, "") << line;
        }
    }
}

TEST(CommandLineTest, TheVisibleHeightShapesTheScreenARecordingKeeps) {
    ProgramDir dir;
    const std::filesystem::path input = dir.path() / "run.input";
    const std::filesystem::path shot = dir.path() / "run.png";
    ASSERT_EQ(runProgram({"--headless", "--frames", "3", "--visible-height", "692", "--save-dir",
                          (dir.path() / "save").string(), "--record", input.string(),
                          "--screenshot", shot.string()}),
              0);
    EXPECT_NE(readAll(input).find("\nvisible 320 692\n"), std::string::npos) << readAll(input);
    // The headless canvas at content scale 2: 640 x 1384, read from the PNG's header.
    const std::string png = readAll(shot);
    ASSERT_GT(png.size(), 24u);
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 1384u);
}

}  // namespace
