// Whole runs of the bot: both strategies repeat a seed exactly, the planner outplays the random
// aim, the statistics files hold the game's own end state, and the skin flag equips its skin
// after the game's set-up.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "host/GameStats.h"
#include "tests/desktop/ProgramRunner.h"
#include "tests/engine/platform/HungDisk.h"

namespace {

namespace fs = std::filesystem;

using Row = std::map<std::string, std::string>;

// The rows of a CSV file with a header line, by column name; the header itself in `header`.
std::vector<Row> readCsv(const fs::path& path, std::string* header = nullptr) {
    // Reads the CSV as plain comma-separated lines and pairs cells with the header's names by
    // position. Quoting is not understood, so a comma inside a value would shift the cells after
    // it.
    std::istringstream in(readAll(path));
    std::string line;
    std::vector<std::string> names;
    std::vector<Row> rows;
    auto split = [](const std::string& text) {
        std::vector<std::string> cells;
        std::stringstream s(text);
        for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
        // getline gives no cell after a final comma: "a,b," yields just a and b. The empty third
        // cell is added here so that the count still matches the header; an empty line yields no
        // cells at all.
        if (!text.empty() && text.back() == ',')
            cells.emplace_back();
        return cells;
    };
    // An empty file gives no rows and leaves the caller's `header` as it was.
    if (std::getline(in, line)) {
        names = split(line);
        if (header)
            *header = line;
    }
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = split(line);
        // ASSERT_EQ needs a function returning void, so a row of the wrong length is reported and
        // still kept, with the columns it does have.
        EXPECT_EQ(cells.size(), names.size()) << line;
        Row row;
        for (size_t i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

// A missing column throws from at() and a cell that does not start with a number throws from stoi,
// so a wrong column name ends the test instead of reading as 0.
int number(const Row& row, const std::string& column) {
    return std::stoi(row.at(column));
}

// The integer after `"key": ` in a dump; `absent` when the dump has no such key (a saved
// integer never written reads 0).
int dumped(const std::string& dump, const std::string& key, int absent = -1) {
    std::smatch m;
    // The key goes into the pattern unescaped, so it must hold no regex characters. The first
    // match in the dump wins.
    const std::regex pattern("\"" + key + "\": (-?[0-9]+)");
    if (!std::regex_search(dump, m, pattern)) {
        // The default of -1 doubles as "the key must be there": a missing key then fails the test,
        // while another `absent` value is returned quietly.
        EXPECT_NE(absent, -1) << key;
        return absent;
    }
    return std::stoi(m[1]);
}

class BotRunTest : public ::testing::Test {
  protected:
    // Runs the bot headless with a fresh save folder and `extra` arguments.
    int play(std::vector<std::string> extra, std::string* lines = nullptr) {
        // Coins and other saved values from an earlier call would change the next run. Just the
        // save folder goes: statistics files beside it outlive the call.
        fs::remove_all(dir / "save");
        std::vector<std::string> args{"--headless", "--ads=none", "--save-dir",
                                      (dir / "save").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return runProgram(args, lines);
    }

    // Must stay declared before `dir`, which is initialised from its path; members are built in
    // declaration order.
    ProgramDir scratch;
    fs::path dir{scratch.path()};
};

TEST_F(BotRunTest, EitherStrategyPlaysTheSameGamesFromTheSameSeed) {
    for (const char* bot : {"--autoplay=random", "--autoplay=planner"}) {
        std::string first, second;
        ASSERT_EQ(play({bot, "--seed", "3", "--games", "2", "--volley-limit", "12"}, &first), 0);
        ASSERT_EQ(play({bot, "--seed", "3", "--games", "2", "--volley-limit", "12"}, &second), 0);
        EXPECT_EQ(first, second) << bot;
        // Two empty outputs would also be equal, so this checks that the second game was reached
        // and reported.
        EXPECT_NE(first.find("game 2: score "), std::string::npos) << first;
    }
}

TEST_F(BotRunTest, ThePlannerScoresFarMoreThanTheRandomAimOnTheSameSeeds) {
    // Random games are lost within about 20 volleys; the planner is still playing at 25.
    std::map<std::string, long> total;
    for (const char* bot : {"random", "planner"}) {
        const fs::path stats = dir / (std::string(bot) + ".csv");
        for (const char* seed : {"1", "2"}) {
            ASSERT_EQ(play({std::string("--autoplay=") + bot, "--seed", seed, "--games", "1",
                            "--volley-limit", "25", "--stats", stats.string()}),
                      0);
            // The same file serves both seeds and is read after each run. The sum relies on a run
            // replacing the file: with appending, seed 1 would be counted twice.
            for (const Row& row : readCsv(stats)) total[bot] += number(row, "score");
        }
    }
    // The sums cover both seeds. If the random aim made 50 points in all, the planner would need
    // at least 201.
    EXPECT_GT(total["planner"], 4 * total["random"])
        << "planner " << total["planner"] << ", random " << total["random"];
}

TEST_F(BotRunTest, AGameRowHoldsTheGamesOwnEndState) {
    const fs::path games = dir / "games.csv";
    const fs::path volleys = dir / "volleys.csv";
    std::string lines;
    // The fourth skin brings coins four times as often.
    ASSERT_EQ(play({"--autoplay=random", "--seed", "5", "--games", "1", "--skin", "4", "--stats",
                    games.string(), "--stats-volleys", volleys.string(), "--dump",
                    (dir / "end.json").string()},
                   &lines),
              0);
    std::string header;
    const std::vector<Row> rows = readCsv(games, &header);
    EXPECT_EQ(header, GameStats::gameHeader());
    ASSERT_EQ(rows.size(), 1u);
    const Row& row = rows[0];
    const std::string dump = readAll(dir / "end.json");

    EXPECT_EQ(row.at("seed"), "5");
    EXPECT_EQ(row.at("game"), "1");
    EXPECT_EQ(row.at("strategy"), "random");
    EXPECT_EQ(row.at("skin"), "4");
    // No volley limit is given, so the game runs until it is lost.
    EXPECT_EQ(row.at("ended"), "lost");
    EXPECT_EQ(number(row, "score"), dumped(dump, "lastScore"));
    EXPECT_EQ(number(row, "ball_total"), dumped(dump, "ballTotal"));
    // A fresh save: every coin was earned in this game, and nothing but pickups gives any.
    EXPECT_EQ(number(row, "coins_earned"), dumped(dump, "currentCoin", 0));
    EXPECT_EQ(number(row, "coin_pickups"), number(row, "coins_earned"));
    // A game starts with one ball, so a total of 8 means 7 pickups.
    EXPECT_EQ(number(row, "extra_ball_pickups"), number(row, "ball_total") - 1);
    EXPECT_NE(lines.find("score " + row.at("score") + ", volleys " + row.at("volleys")),
              std::string::npos)
        << lines;
    EXPECT_GT(number(row, "frames"), 0);

    const std::vector<Row> perVolley = readCsv(volleys, &header);
    EXPECT_EQ(header, GameStats::volleyHeader());
    // Sizes are unsigned and the column is an int, hence the cast. A mismatch stops the test
    // before the rows are indexed below.
    ASSERT_EQ(int(perVolley.size()), number(row, "volleys"));
    int hits = 0;
    for (size_t i = 0; i < perVolley.size(); ++i) {
        EXPECT_EQ(number(perVolley[i], "volley"), int(i) + 1);
        hits += number(perVolley[i], "hits");
    }
    // With this skin a hit is worth one point, so the hits of all volleys add up to the score.
    EXPECT_EQ(hits, number(row, "score"));
    EXPECT_EQ(number(perVolley[0], "balls"), 1);
    // The loss: a numbered block stood in the bottom row when the last volley was fired.
    EXPECT_EQ(perVolley.back().at("lowest_row"), "0");
}

TEST_F(BotRunTest, TheSkinFlagEquipsItsSkinInEveryGame) {
    const fs::path games = dir / "games.csv";
    const fs::path volleys = dir / "volleys.csv";
    // Skin 2 brings two balls once per game; skin 5 scores two points a contact.
    ASSERT_EQ(play({"--autoplay=random", "--seed", "4", "--games", "2", "--skin", "2", "--stats",
                    games.string(), "--stats-volleys", volleys.string(), "--dump",
                    (dir / "end.json").string()}),
              0);
    for (const Row& row : readCsv(games)) EXPECT_EQ(row.at("skin"), "2");
    int firstVolleys = 0;
    for (const Row& row : readCsv(volleys)) {
        if (row.at("volley") == "1") {
            // The usual single ball plus the skin's two makes three in the first volley.
            EXPECT_EQ(number(row, "balls"), 3) << "game " << row.at("game");
            ++firstVolleys;
        }
    }
    // One first volley for each of the two games; without this count the loop would also pass on
    // an empty file.
    EXPECT_EQ(firstVolleys, 2);
    const std::string dump = readAll(dir / "end.json");
    EXPECT_EQ(dumped(dump, "monster_current"), 12);

    ASSERT_EQ(play({"--autoplay=random", "--seed", "4", "--games", "1", "--skin", "5", "--stats",
                    games.string(), "--stats-volleys", volleys.string()}),
              0);
    int hits = 0;
    for (const Row& row : readCsv(volleys)) hits += number(row, "hits");
    const std::vector<Row> rows = readCsv(games);
    // The same file held two rows after the run above, so a single row also shows that a new run
    // replaces old statistics.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("skin"), "5");
    // Zero hits and a score of zero would satisfy the doubling below. With one game in the file,
    // 40 hits must give a score of 80.
    EXPECT_GT(hits, 0);
    EXPECT_EQ(number(rows[0], "score"), 2 * hits);
}

TEST_F(BotRunTest, TheVolleyLimitEndsEachGameThroughThePauseScreensReplay) {
    const fs::path games = dir / "games.csv";
    std::string lines;
    ASSERT_EQ(play({"--autoplay=planner", "--seed", "2", "--games", "2", "--volley-limit", "4",
                    "--stats", games.string()},
                   &lines),
              0);
    const std::vector<Row> rows = readCsv(games);
    ASSERT_EQ(rows.size(), 2u) << lines;
    for (const Row& row : rows) {
        EXPECT_EQ(row.at("ended"), "limit");
        // The limit counts per game: the second game gets its own four volleys.
        EXPECT_EQ(row.at("volleys"), "4");
    }
    EXPECT_NE(lines.find("game 2: score " + rows[1].at("score") + ", volleys 4"), std::string::npos)
        << lines;
}

TEST_F(BotRunTest, ADiskThatHangsHoldsTheRunOnlyForTheExitsBound) {
    // The disk hangs as soon as the store has opened: a FIFO in place of the writer's temporary
    // file. The store removes a temporary file left by a cut-off write when it opens, so one is
    // left there, and the FIFO goes in the moment it is gone, long before the bot's games end.
    // (Waiting for a first save instead raced the run: on a loaded machine its last save could
    // land before the FIFO, and nothing hung.)
    const fs::path save = dir / "save";
    const fs::path tmp = save / "progress.kv.tmp";
    fs::create_directories(save);
    std::ofstream(tmp) << "cut off";
    std::unique_ptr<eng::testing::HungDisk> disk;
    std::thread planter([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::error_code ec;
        while (fs::exists(fs::symlink_status(tmp, ec)) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        disk = std::make_unique<eng::testing::HungDisk>(tmp.string());
        if (!disk->planted())
            disk.reset();
    });
    std::string lines;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runProgram({"--headless", "--autoplay", "--games", "2", "--volley-limit", "3",
                          "--save-dir", save.string()},
                         &lines),
              0);
    const long took = eng::testing::millisecondsSince(start);
    planter.join();
    ASSERT_TRUE(disk) << "the writer's temporary file was in the way";
    // The summary's wait and the exit's together: the bound once, and the few frames played.
    EXPECT_LT(took, eng::KeyValueStore::kExitWaitMs + 4000) << lines;
    EXPECT_GE(took, eng::KeyValueStore::kExitWaitMs) << "the run's saves never found the disk hung";
    disk.reset();
}

// Calls the parser directly, without starting the program. The expected reason need only be part
// of the message.
TEST_F(BotRunTest, BadBotOptionsAreRefusedWithTheirReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // Skins 0 and 7 lie just outside the allowed range at either end.
    const Case cases[] = {
        {{"--autoplay=smart"}, "'smart' is not 'planner' or 'random'"},
        {{"--autoplay", "--skin", "7"}, "not a skin from 1 to 6"},
        {{"--autoplay", "--skin", "0"}, "not a skin from 1 to 6"},
        {{"--autoplay", "--volley-limit", "0"}, "not a number from 1 up"},
        {{"--stats", "x.csv"}, "give them with --autoplay"},
        {{"--skin", "3"}, "give them with --autoplay"},
        {{"--autoplay", "--skin", "3", "--record", "r.txt"}, "cannot be combined with --record"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parseArgs(c.args);
        EXPECT_NE(cl.error.find(c.reason), std::string::npos) << cl.error;
    }
    // Without a value the flag picks the planner.
    EXPECT_EQ(parseArgs({"--autoplay"}).strategy, "planner");
    EXPECT_EQ(parseArgs({"--autoplay=random"}).strategy, "random");
}

TEST_F(BotRunTest, AStatisticsFileThatCannotBeCreatedFailsTheRun) {
    std::string lines;
    // Nothing here creates the folder "no", so the file cannot be opened and the run must end with
    // status 1.
    EXPECT_EQ(play({"--autoplay", "--games", "1", "--stats", (dir / "no" / "x.csv").string()}), 1);
}

}  // namespace
