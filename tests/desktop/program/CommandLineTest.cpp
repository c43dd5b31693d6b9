// The command line's bounds: how long a run may be asked to last, how many bot games, and the
// screen's shape; how each option takes its value, and where it goes.

#include <gtest/gtest.h>

#include "tests/desktop/ProgramRunner.h"

namespace {

// The table is checked through parseArgs alone, so no game runs and a refusal shows up as text in
// the error field. The expected text is matched as a part of the message, which leaves the rest of
// the wording free to change.
TEST(CommandLineTest, FramesGamesAndTheScreenAreBoundedAndMustMakeSense) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // a part of the message; "" when the line is fine
    };
    // Limits are tried from both sides: 100000000 frames pass and 100000001 are refused, as
    // heights 480 and 800 pass while 479 and 801 do not. 9223372036854775808 is one past the
    // largest signed 64-bit integer and must still be reported as too many frames, not as a
    // malformed number. Seed -1 must be refused rather than wrap round to 4294967295. The rows
    // with --games before and after --autoplay show that the check between the two cannot depend
    // on their order.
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
        // An empty expectation needs its own branch: find("") succeeds at position 0 in every
        // string, so the search would pass whatever error came back.
        if (*c.error) {
            EXPECT_NE(cl.error.find(c.error), std::string::npos) << line << ": " << cl.error;
        } else {
            EXPECT_EQ(cl.error, "") << line;
        }
    }
}

// Follows one height through a real run: from the option into the recording's text and into the
// size of the picture drawn.
TEST(CommandLineTest, TheVisibleHeightShapesTheScreenARecordingKeeps) {
    ProgramDir dir;
    const std::filesystem::path input = dir.path() / "run.input";
    const std::filesystem::path shot = dir.path() / "run.png";
    ASSERT_EQ(runProgram({"--headless", "--frames", "3", "--visible-height", "692", "--save-dir",
                          (dir.path() / "save").string(), "--record", input.string(),
                          "--screenshot", shot.string()}),
              0);
    // The newlines on both sides make this match a whole line, so a height such as 6920 would not
    // pass for 692.
    EXPECT_NE(readAll(input).find("\nvisible 320 692\n"), std::string::npos) << readAll(input);
    // The headless canvas at content scale 2: 640 x 1384, read from the PNG's header.
    const std::string png = readAll(shot);
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
    // so the width lies at bytes 16 to 19 and the height at 20 to 23. A shorter file has to stop
    // the test here, before those bytes are indexed.
    ASSERT_GT(png.size(), 24u);
    // PNG integers are big-endian. The cast to uint8_t comes first because char may be signed: 640
    // is stored as 00 00 02 80, and a sign-extended 80 would set all the upper bits of the result.
    auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 640u);
    EXPECT_EQ(be32(20), 1384u);
}

// Here the whole message is compared, so the wording is pinned along with the option it names.
TEST(CommandLineTest, EachOptionTakesItsValueWhereItsTableSays) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // the whole message; "" when the line is fine
    };
    // The rows separate two ways of giving a value. --autoplay and --ads take theirs after an
    // equals sign, so in "--autoplay random" the second word is read as an argument of its own and
    // refused. --frames takes the next argument, and its form with an equals sign is unknown.
    const Case cases[] = {
        {{"-h"}, ""},
        {{"--autoplay=random"}, ""},
        {{"--autoplay="}, "--autoplay: '' is not 'planner' or 'random'"},
        {{"--autoplay", "random"}, "unknown option 'random' (see --help)"},
        {{"--ads=none"}, ""},
        {{"--ads"}, "unknown option '--ads' (see --help)"},
        {{"--ads", "on"}, "unknown option '--ads' (see --help)"},
        {{"--ads=maybe"}, "--ads: 'maybe' is not 'on' or 'none'"},
        {{"--frames=5"}, "unknown option '--frames=5' (see --help)"},
        {{"--headless=yes"}, "unknown option '--headless=yes' (see --help)"},
        {{"--screenshot", ""}, "--screenshot needs a non-empty value"},
        {{"--save-dir"}, "--save-dir needs a directory"},
        {{"--assets"}, "--assets needs a folder or a .zip archive"},
        {{"--dump"}, "--dump needs a file name"},
        {{"--skin"}, "--skin needs a skin number"},
        // The next argument is the value, whatever it looks like.
        {{"--frames", "--headless"}, "--frames: '--headless' is not a valid number"},
        {{"--dump", "--headless"}, ""},
        // The first refused argument is the one named, before any clash between options.
        {{"--bogus", "--frames", "x"}, "unknown option '--bogus' (see --help)"},
        {{"--frames", "x", "--bogus"}, "--frames: 'x' is not a valid number"},
        {{"--games", "3", "--seed", "-2"},
         "--seed: '-2' is not a seed (a whole number from 0 to 4294967295)"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        // Comparing for equality also covers the accepted rows, since "" then matches nothing but
        // an empty error.
        EXPECT_EQ(parseArgs(c.args).error, c.error) << line;
    }
}

// The file names and numbers all differ from one another, so a value stored in a neighbouring
// field fails the comparison there.
TEST(CommandLineTest, EveryValueLandsInItsOwnField) {
    // Every option that takes a value, and the flags that go with them.
    // clang-format off
    const std::vector<std::string> botArgs = {
        "--headless", "--autoplay=random", "--games", "4", "--skin", "3", "--volley-limit", "9",
        "--stats", "g.csv", "--stats-volleys", "v.csv", "--seed", "4294967295", "--ads=none",
        "--frames", "120", "--screenshot", "s.png", "--dump", "d.json", "--save-dir", "save",
        "--assets", "a.zip", "--visible-height", "700", "--renderer", "software"};
    // clang-format on
    const CommandLine bot = parseArgs(botArgs);
    // A refused line may leave fields unset, so the test stops here rather than report each of
    // them.
    ASSERT_EQ(bot.error, "");
    EXPECT_TRUE(bot.headless);
    EXPECT_TRUE(bot.autoplay);
    EXPECT_EQ(bot.strategy, "random");
    EXPECT_EQ(bot.games, 4);
    EXPECT_EQ(bot.skin, 3);
    EXPECT_EQ(bot.volleyLimit, 9);
    EXPECT_EQ(bot.stats, "g.csv");
    EXPECT_EQ(bot.statsVolleys, "v.csv");
    // The largest seed needs all 32 bits unsigned; a signed 32-bit field could not hold it.
    EXPECT_EQ(bot.seed, 4294967295u);
    EXPECT_FALSE(bot.ads);
    EXPECT_EQ(bot.frames, 120);
    EXPECT_EQ(bot.screenshot, "s.png");
    EXPECT_EQ(bot.dump, "d.json");
    EXPECT_EQ(bot.saveDir, "save");
    EXPECT_EQ(bot.assetDir, "a.zip");
    EXPECT_EQ(bot.visibleHeight, 700);
    EXPECT_EQ(bot.renderer, "software");
    EXPECT_TRUE(bot.record.empty() && bot.replay.empty());
    EXPECT_FALSE(bot.help || bot.version || bot.gallery || bot.helpMarkdown);

    // Recording gets a command line of its own because --record is refused together with bot
    // options such as --skin. This line also shows the defaults of what it leaves out.
    const CommandLine player = parseArgs({"--record", "r.txt", "--gallery", "--version"});
    ASSERT_EQ(player.error, "");
    EXPECT_EQ(player.record, "r.txt");
    EXPECT_TRUE(player.gallery && player.version);
    EXPECT_FALSE(player.autoplay || player.headless || player.help);
    // The strategy reads "planner" even with the bot off, so autoplay, not a non-empty strategy,
    // tells whether the bot plays.
    EXPECT_EQ(player.strategy, "planner");
    EXPECT_TRUE(player.ads);
    EXPECT_EQ(parseArgs({"--replay", "r.txt"}).replay, "r.txt");
    EXPECT_TRUE(parseArgs({"--help-markdown"}).helpMarkdown);
}

}  // namespace
