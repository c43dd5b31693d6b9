// The bots' cost, headless, on one core: how many volleys a second the planner can plan (on boards
// taken from a real planner game, at the default and two other candidate counts), and how many
// whole games a minute each strategy plays through the real program, with the balance report's
// volley limit for the planner. A summary table is printed at the end.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "desktop/CommandLine.h"
#include "desktop/Program.h"
#include "game/app/GameView.h"
#include "host/AimPlanner.h"
#include "host/AutoPlayer.h"
#include "host/InputSink.h"
#include "host/PlanBoard.h"
#include "tests/harness/GameHarness.h"

namespace {

namespace fs = std::filesystem;

// Boards collected before this many volleys of a planner game with seed 1.
constexpr int kBoards = 60;
// The planner's games stop here, as the balance report's do.
constexpr int kReportVolleyLimit = 100;

// The boards a planner game meets at its aims, in order.
const std::vector<PlanBoard>& boards() {
    static const std::vector<PlanBoard> collected = [] {
        std::vector<PlanBoard> out;
        GameHarness game;
        if (!game.launchApp())
            return out;
        InputSink input(game.engine());
        AutoPlayer bot(game.engine(), input, 1, false);
        const GameView view(game.director());
        bool aimSeen = false;
        game.stepUntil(
            [&] {
                // One board per turn, taken when the bot is about to aim.
                const bool mayAim = view.mayAim();
                if (mayAim && !aimSeen)
                    out.push_back(PlanBoard::read(view));
                aimSeen = mayAim;
                bot.beforeFrame();
                return bot.finished() || static_cast<int>(out.size()) >= kBoards;
            },
            1'000'000);
        return out;
    }();
    return collected;
}

struct PlanRow {
    double msPerPlan = 0.0;
    size_t boards = 0;
};
std::map<int, PlanRow> g_plans;

void BM_Plan(benchmark::State& state) {
    AimPlanner::Settings settings;
    settings.candidates = static_cast<int>(state.range(0));
    const AimPlanner planner(settings);
    const std::vector<PlanBoard>& all = boards();
    if (all.empty()) {
        state.SkipWithError("no boards (assets missing?)");
        return;
    }
    std::vector<double> times;
    size_t next = 0;
    for (auto _ : state) {
        const PlanBoard& board = all[next++ % all.size()];
        times.push_back(bench::timeUs([&] { benchmark::DoNotOptimize(planner.choose(board)); }));
    }
    const double ms = bench::mean(times) / 1000.0;
    state.counters["plans_per_s"] = ms > 0 ? 1000.0 / ms : 0.0;
    g_plans[settings.candidates] = {ms, all.size()};
}

BENCHMARK(BM_Plan)
    ->Arg(16)
    ->Arg(AimPlanner::Settings{}.candidates)
    ->Arg(64)
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond);

struct GameRow {
    double seconds = 0.0;
    int games = 0;
    long volleys = 0;
};
std::map<std::string, GameRow> g_games;

// Volleys counted in a statistics file of the program.
long volleysIn(const fs::path& stats) {
    std::ifstream in(stats);
    std::string line;
    long volleys = 0;
    std::getline(in, line);
    while (std::getline(in, line)) {
        // seed,game,strategy,skin,score,volleys,...
        size_t at = 0;
        for (int comma = 0; comma < 5; ++comma) at = line.find(',', at) + 1;
        volleys += std::stol(line.substr(at));
    }
    return volleys;
}

void BM_Games(benchmark::State& state) {
    const bool planner = state.range(0) == 1;
    const std::string name = planner ? "planner" : "random";
    const fs::path dir = fs::temp_directory_path() /
                         ("tessavil-bot-bench-" + std::to_string(::getpid()) + "-" + name);
    uint32_t seed = 1;
    GameRow row;
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
        std::vector<std::string> args{"--headless",
                                      "--ads=none",
                                      "--autoplay=" + name,
                                      "--seed",
                                      std::to_string(seed++),
                                      "--games",
                                      "1",
                                      "--save-dir",
                                      (dir / "save").string(),
                                      "--stats",
                                      (dir / "games.csv").string()};
        if (planner) {
            args.push_back("--volley-limit");
            args.push_back(std::to_string(kReportVolleyLimit));
        }
        std::vector<char*> argv{const_cast<char*>("tessavil")};
        for (std::string& a : args) argv.push_back(a.data());
        const CommandLine cl = CommandLine::parse(static_cast<int>(argv.size()), argv.data());
        const bench::Clock::time_point t0 = bench::Clock::now();
        if (Program::run(cl, sink, sink) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        row.seconds += bench::msSince(t0) / 1000.0;
        row.games += 1;
        row.volleys += volleysIn(dir / "games.csv");
    }
    std::fclose(sink);
    fs::remove_all(dir);
    state.counters["games_per_min"] = row.seconds > 0 ? 60.0 * row.games / row.seconds : 0.0;
    g_games[name] = row;
}

BENCHMARK(BM_Games)->Arg(0)->Arg(1)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runBenchmarks(argc, argv))
        return 1;
    std::printf("\nplanner, one core, %zu boards of a planner game (seed 1)\n",
                g_plans.empty() ? size_t(0) : g_plans.begin()->second.boards);
    std::printf("%10s %12s %16s\n", "angles", "ms a plan", "volleys a second");
    for (const auto& [candidates, row] : g_plans) {
        std::printf("%10d %12.2f %16.0f\n", candidates, row.msPerPlan,
                    row.msPerPlan > 0 ? 1000.0 / row.msPerPlan : 0.0);
    }
    std::printf("\nwhole games through the program, one core (planner stops at %d volleys)\n",
                kReportVolleyLimit);
    std::printf("%10s %8s %10s %16s %16s\n", "bot", "games", "volleys", "games a minute",
                "volleys a second");
    for (const auto& [name, row] : g_games) {
        std::printf("%10s %8d %10ld %16.1f %16.1f\n", name.c_str(), row.games, row.volleys,
                    row.seconds > 0 ? 60.0 * row.games / row.seconds : 0.0,
                    row.seconds > 0 ? double(row.volleys) / row.seconds : 0.0);
    }
    return 0;
}
