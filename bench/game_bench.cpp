// Whole-game figures, headless, with the generated assets: memory after loading and after a
// minute of play, start-up until the main menu runs, and the cost of one play-scene frame with N
// balls in flight with and without drawing, measured side by side in the same scene. A summary
// table with the ratios is printed at the end.
//
// The memory case is registered first because the process's peak only ever grows; it also
// resets the peak before it starts, so a filtered run measures the same thing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PlaySupport.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "game/app/GameView.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameLoading.h"
#include "game/screens/GameOver.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "game/services/SavedKeys.h"
#include "tests/harness/GameHarness.h"

namespace {

using bench::atAngle;
using bench::bootToMenu;
using bench::BusyPlay;
using bench::Clock;
using bench::kMaxStartUpFrames;
using bench::loadingRunning;
using bench::mean;
using bench::median;
using bench::menuRunning;
using bench::msSince;

constexpr int kPlayFrames = 60 * 60;
constexpr int kFramesPerDrawnFrame = 60;
// Long enough for the cells' grow-in animation; a few of them are drawn.
constexpr int kWarmUpFrames = 60;
constexpr int kWarmUpFramesPerDraw = 10;

// --- Memory, from /proc/self/status ---

struct Memory {
    double rssMb = 0.0;
    double peakMb = 0.0;
};

Memory readMemory() {
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:" && status >> kb) {
            m.rssMb = static_cast<double>(kb) / 1024.0;
        } else if (key == "VmHWM:" && status >> kb) {
            m.peakMb = static_cast<double>(kb) / 1024.0;
        }
    }
    return m;
}

// Brings the peak down to the current resident size (Linux 4.0 and later); false when the
// kernel refuses, and the peak then includes whatever ran before.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// --- Memory after loading and after a minute of play ---

struct MemoryFigures {
    bool peakReset = false;
    Memory before, loaded, played;
    int games = 0;
    int volleys = 0;
};
std::optional<MemoryFigures> g_memory;

// Plays like a simple bot: whenever the launcher is ready it aims at a new angle and releases
// through the touch path; a lost game is replayed from the game-over screen. One frame a second
// is drawn: that creates everything drawing needs (text, canvases) at a fraction of the time of
// drawing all of them in the software renderer.
void BM_Memory(benchmark::State& state) {
    MemoryFigures fig;
    for (auto _ : state) {
        fig.peakReset = resetPeak();
        fig.before = readMemory();
        GameHarness game;
        if (!bootToMenu(game)) {
            state.SkipWithError("the main menu never came up");
            return;
        }
        fig.loaded = readMemory();

        game.show(GamePlay::createScene());
        fig.games = 1;
        std::mt19937 aimRandom(7);
        std::uniform_real_distribution<double> angle(20.0, 160.0);
        for (int frame = 0; frame < kPlayFrames; ++frame) {
            if (std::vector<GameOver*> over = game.all<GameOver>(); !over.empty()) {
                over.front()->restartCallBack(nullptr);
                ++fig.games;
            } else if (const GameView view(game.director()); view.mayAim()) {
                const double degrees = angle(aimRandom);
                const eng::Vec2 origin = view.launch().aimOrigin;
                game.touchDown(atAngle(origin, degrees, 60));
                game.touchMove(atAngle(origin, degrees, 120));
                game.touchUp(atAngle(origin, degrees, 120));
                if (view.volley().launching)
                    ++fig.volleys;
            }
            game.step();
            if (frame % kFramesPerDrawnFrame == 0)
                game.engine().render();
        }
        fig.played = readMemory();
    }
    state.counters["loaded_rss_MB"] = fig.loaded.rssMb;
    state.counters["loaded_peak_MB"] = fig.loaded.peakMb;
    state.counters["played_rss_MB"] = fig.played.rssMb;
    state.counters["played_peak_MB"] = fig.played.peakMb;
    state.counters["games"] = fig.games;
    state.counters["volleys"] = fig.volleys;
    g_memory = fig;
}

BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- Start-up ---

struct StartUpFigures {
    double loadedMs = 0.0, menuMs = 0.0;
    double loadedFrames = 0.0, menuFrames = 0.0;
};
std::optional<StartUpFigures> g_startUp;

// From engine creation through the application's launch until the loading screen hands over
// (both sheets loaded, the fade begins) and until the main menu runs (the fade is over). Every
// frame is drawn, as the program does; frames run back to back rather than 60 a second.
void BM_StartUp(benchmark::State& state) {
    std::vector<double> loadedMs, menuMs, loadedFrames, menuFrames;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        std::optional<GameHarness> game;
        bench::startDrawnGame(game);
        if (!game->launchApp() ||
            !game->stepUntil([&] { return !loadingRunning(*game); }, kMaxStartUpFrames)) {
            state.SkipWithError("the loading screen never finished");
            return;
        }
        loadedMs.push_back(msSince(t0));
        loadedFrames.push_back(static_cast<double>(game->engine().frames()));
        if (!game->stepUntil([&] { return menuRunning(*game); }, kMaxStartUpFrames)) {
            state.SkipWithError("the main menu never came up");
            return;
        }
        const double ms = msSince(t0);
        menuMs.push_back(ms);
        menuFrames.push_back(static_cast<double>(game->engine().frames()));
        state.SetIterationTime(ms / 1000.0);
        // Shutting down is not part of start-up.
        game.reset();
    }
    StartUpFigures fig{median(loadedMs), median(menuMs), median(loadedFrames), median(menuFrames)};
    state.counters["loaded_ms"] = fig.loadedMs;
    state.counters["loaded_frames"] = fig.loadedFrames;
    state.counters["menu_ms"] = fig.menuMs;
    state.counters["menu_frames"] = fig.menuFrames;
    g_startUp = fig;
}

BENCHMARK(BM_StartUp)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- One play-scene frame with N balls in flight ---

struct FrameFigures {
    double drawUs = 0.0, plainUs = 0.0;
    double drawMeanUs = 0.0, plainMeanUs = 0.0;
    double inFlight = 0.0;
    double hitsPerFrame = 0.0;
};
// By ball count; the benchmark library may run a case more than once, the last run counts.
std::map<int, FrameFigures> g_frames;

// Each iteration runs one frame without drawing and one with, alternating which goes first, so
// both see the same scene and the same machine state.
void BM_PlayFrame(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    BusyPlay play(balls);
    if (!play.ok()) {
        state.SkipWithError("the play scene did not come up");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) {
        play.refill();
        play.frame(i % kWarmUpFramesPerDraw == 0);
    }
    std::vector<double> drawTimes, plainTimes, inFlight;
    const int scoreBefore = play.score();
    bool drawFirst = true;
    for (auto _ : state) {
        double drawn = 0.0;
        for (bool draw : {drawFirst, !drawFirst}) {
            play.refill();
            inFlight.push_back(play.inFlight());
            const double us = play.frame(draw);
            (draw ? drawTimes : plainTimes).push_back(us);
            if (draw)
                drawn = us;
        }
        drawFirst = !drawFirst;
        state.SetIterationTime(drawn / 1e6);
    }
    if (!play.ok()) {
        state.SkipWithError("the play scene went away while measuring");
        return;
    }
    const double frames = static_cast<double>(drawTimes.size() + plainTimes.size());
    FrameFigures fig{median(drawTimes), median(plainTimes),
                     mean(drawTimes),   mean(plainTimes),
                     mean(inFlight),    frames > 0 ? (play.score() - scoreBefore) / frames : 0.0};
    state.counters["draw_us"] = fig.drawUs;
    state.counters["nodraw_us"] = fig.plainUs;
    state.counters["ratio"] = fig.plainUs > 0 ? fig.drawUs / fig.plainUs : 0.0;
    state.counters["in_flight"] = fig.inFlight;
    state.counters["hits_per_frame"] = fig.hitsPerFrame;
    g_frames[balls] = fig;
}

BENCHMARK(BM_PlayFrame)
    ->Arg(1)
    ->Arg(50)
    ->Arg(200)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void printSummary() {
    if (g_memory) {
        const MemoryFigures& m = *g_memory;
        std::printf("\nmemory (resident / peak)%s\n",
                    m.peakReset ? "" : "  [peak could not be reset: includes earlier runs]");
        std::printf("  before the engine       %8.1f MB / %8.1f MB\n", m.before.rssMb,
                    m.before.peakMb);
        std::printf("  main menu loaded        %8.1f MB / %8.1f MB\n", m.loaded.rssMb,
                    m.loaded.peakMb);
        std::printf("  after 60 s of play      %8.1f MB / %8.1f MB   (%d games, %d volleys)\n",
                    m.played.rssMb, m.played.peakMb, m.games, m.volleys);
    }
    if (g_startUp) {
        const StartUpFigures& s = *g_startUp;
        std::printf("\nstart-up, median of runs (frames drawn back to back)\n");
        std::printf("  sheets loaded, fade starts %8.1f ms  %6.0f frames\n", s.loadedMs,
                    s.loadedFrames);
        std::printf("  main menu running          %8.1f ms  %6.0f frames\n", s.menuMs,
                    s.menuFrames);
    }
    if (!g_frames.empty()) {
        std::printf("\nplay-scene frame, median per frame (and mean); points scored per frame\n");
        std::printf("%6s %10s %9s %12s %12s %9s %14s %14s\n", "balls", "in flight", "points",
                    "no drawing", "drawing", "ratio", "mean no draw", "mean drawing");
        for (const auto& [balls, f] : g_frames) {
            std::printf("%6d %10.1f %9.2f %9.1f us %9.1f us %8.2fx %11.1f us %11.1f us\n", balls,
                        f.inFlight, f.hitsPerFrame, f.plainUs, f.drawUs,
                        f.plainUs > 0 ? f.drawUs / f.plainUs : 0.0, f.plainMeanUs, f.drawMeanUs);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runBenchmarks(argc, argv))
        return 1;
    printSummary();
    return 0;
}
