// Start-up as the player sees it, headless with the generated assets: frames paced to 60 a
// second as the program paces them (a late frame is not caught up), every frame drawn. Reports
// the longest frame while the loading screen runs (the spinner must not stall) and the time from
// creating the engine until the main menu runs and takes touches, less the one-second fade the
// loading screen hands over with; from the asset folder, and from the build's zip archive of it
// as a phone app reads its package.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PlaySupport.h"
#include "host/Game.h"

namespace {

using bench::Clock;

constexpr auto kFramePeriod = std::chrono::microseconds(16667);
constexpr double kFadeMs = 1000.0;

struct Figures {
    double longestLoadingFrameMs = 0.0;
    double launchMs = 0.0;
    double menuAfterFadeMs = 0.0;
    double loadingFrames = 0.0;
};
// From the folder, from the archive.
std::optional<Figures> g_figures[2];

void BM_Loading(benchmark::State& state) {
    const bool archive = state.range(0) == 1;
    std::vector<double> longest, launch, menu, frames;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        std::optional<GameHarness> game;
        bench::startDrawnGame(game, archive ? TESS_ASSET_ARCHIVE : TESS_ASSET_DIR);
        // As the harness launches: the loading screen loads the menu sheet itself.
        if (std::string why;
            game->app().launch(why, Game::StartSheetCheck::Skipped) != Game::Launch::Started) {
            state.SkipWithError("the application did not launch");
            return;
        }
        launch.push_back(bench::msSince(t0));
        double worst = 0.0;
        int loadingFrames = 0;
        Clock::time_point next = Clock::now();
        for (int i = 0; i < bench::kMaxStartUpFrames && !bench::menuRunning(*game); ++i) {
            const bool loading = i == 0 || bench::loadingRunning(*game);
            const double ms = bench::timeUs([&] { game->engine().frame(); }) / 1000.0;
            if (loading) {
                worst = std::max(worst, ms);
                ++loadingFrames;
            }
            next += kFramePeriod;
            if (const Clock::time_point now = Clock::now(); next > now)
                std::this_thread::sleep_until(next);
            else
                next = now;
        }
        if (!bench::menuRunning(*game)) {
            state.SkipWithError("the main menu never came up");
            return;
        }
        const double total = bench::msSince(t0);
        menu.push_back(total - kFadeMs);
        longest.push_back(worst);
        frames.push_back(loadingFrames);
        state.SetIterationTime(total / 1000.0);
        game.reset();
    }
    Figures fig{bench::median(longest), bench::median(launch), bench::median(menu),
                bench::median(frames)};
    state.counters["longest_loading_frame_ms"] = fig.longestLoadingFrameMs;
    state.counters["launch_ms"] = fig.launchMs;
    state.counters["menu_after_fade_ms"] = fig.menuAfterFadeMs;
    state.counters["loading_frames"] = fig.loadingFrames;
    g_figures[archive ? 1 : 0] = fig;
}

BENCHMARK(BM_Loading)
    ->ArgName("archive")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runBenchmarks(argc, argv))
        return 1;
    if (g_figures[0] && g_figures[1]) {
        const Figures& f = *g_figures[0];
        const Figures& a = *g_figures[1];
        std::printf("\nstart-up paced at 60 frames a second, median of runs   folder    archive\n");
        std::printf("  engine and launch                            %8.1f ms %8.1f ms\n",
                    f.launchMs, a.launchMs);
        std::printf("  loading-screen frames                        %8.0f    %8.0f\n",
                    f.loadingFrames, a.loadingFrames);
        std::printf("  longest loading-screen frame                 %8.1f ms %8.1f ms\n",
                    f.longestLoadingFrameMs, a.longestLoadingFrameMs);
        std::printf("  main menu running, less the fade             %8.1f ms %8.1f ms\n",
                    f.menuAfterFadeMs, a.menuAfterFadeMs);
        std::printf("loading-longest-frame-ms %.1f\n", f.longestLoadingFrameMs);
        std::printf("menu-after-fade-ms %.0f\n", f.menuAfterFadeMs);
    }
    return 0;
}
