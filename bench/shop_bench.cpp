// The shop's first opening as the player sees it, headless with the generated assets: frames
// paced to 60 a second as the program paces them, every frame drawn. The shop's sheet is decoded
// only then, in the background, and handed over a fixed number of updates after the press.
// Reports the longest frame from the press until the shop has run for half a second, beside the
// longest menu frame before it. Run it pinned to one core and to two (taskset -c N, -c N,M) to
// see the decode compete with the frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PlaySupport.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/shop/ShopMain.h"

namespace {

constexpr auto kFramePeriod = std::chrono::microseconds(16667);
constexpr int kMenuFrames = 60;
constexpr int kShopFrames = 30;
constexpr int kMaxWaitFrames = 60;

struct Figures {
    double longestShopFrameMs = 0.0;
    double longestMenuFrameMs = 0.0;
    double framesToShop = 0.0;
};
std::optional<Figures> g_figures;

// Frames run at the program's pace: each timed, then the rest of its 1/60 s slept away.
class PacedFrames {
  public:
    explicit PacedFrames(GameHarness& game) : game_(game), next_(bench::Clock::now()) {}
    double frameMs() {
        const double ms = bench::timeUs([&] { game_.engine().frame(); }) / 1000.0;
        next_ += kFramePeriod;
        if (const bench::Clock::time_point now = bench::Clock::now(); next_ > now)
            std::this_thread::sleep_until(next_);
        else
            next_ = now;
        return ms;
    }

  private:
    GameHarness& game_;
    bench::Clock::time_point next_;
};

bool shopShown(const GameHarness& game) {
    return !game.all<ShopMain>().empty();
}

void BM_ShopFirstOpening(benchmark::State& state) {
    std::vector<double> shopWorst, menuWorst, toShop;
    for (auto _ : state) {
        std::optional<GameHarness> game;
        bench::startDrawnGame(game);
        if (!bench::bootToMenu(*game)) {
            state.SkipWithError("the main menu never came up");
            return;
        }
        PacedFrames frames(*game);
        double menu = 0.0;
        for (int i = 0; i < kMenuFrames; ++i) menu = std::max(menu, frames.frameMs());
        // The menu's items are play, sound and shop, in that order.
        const std::vector<eng::MenuItemSprite*> items = game->all<eng::MenuItemSprite>();
        if (items.size() < 3) {
            state.SkipWithError("the menu has no shop button");
            return;
        }
        const eng::Size size = items[2]->getContentSize();
        const eng::Vec2 centre =
            items[2]->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
        game->touchDown(centre);
        game->touchUp(centre);
        double worst = 0.0;
        int waited = 0;
        for (; waited < kMaxWaitFrames && !shopShown(*game); ++waited)
            worst = std::max(worst, frames.frameMs());
        if (!shopShown(*game)) {
            state.SkipWithError("the shop never came in");
            return;
        }
        for (int i = 0; i < kShopFrames; ++i) worst = std::max(worst, frames.frameMs());
        shopWorst.push_back(worst);
        menuWorst.push_back(menu);
        toShop.push_back(waited);
        game.reset();
    }
    Figures fig{bench::median(shopWorst), bench::median(menuWorst), bench::median(toShop)};
    state.counters["longest_shop_opening_frame_ms"] = fig.longestShopFrameMs;
    state.counters["longest_menu_frame_ms"] = fig.longestMenuFrameMs;
    state.counters["frames_to_shop"] = fig.framesToShop;
    g_figures = fig;
}

BENCHMARK(BM_ShopFirstOpening)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runBenchmarks(argc, argv))
        return 1;
    if (g_figures) {
        const Figures& f = *g_figures;
        std::printf("\nthe shop's first opening, paced at 60 frames a second, median of runs\n");
        std::printf("  longest menu frame before the press          %8.1f ms\n",
                    f.longestMenuFrameMs);
        std::printf("  frames from the press to the shop            %8.0f\n", f.framesToShop);
        std::printf("  longest frame from the press to 0.5 s of shop %7.1f ms\n",
                    f.longestShopFrameMs);
        std::printf("shop-opening-longest-frame-ms %.1f\n", f.longestShopFrameMs);
    }
    return 0;
}
