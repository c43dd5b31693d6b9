// What saving costs a frame: play-scene frames with a volley in flight, measured side by side in
// one run, in a seeded random order each round (so no kind always follows the same one):
// - plain: nothing is saved;
// - coins: three coins are collected in the frame (each one stores the balance, as a pickup does);
// - coins + wait: the same, then the frame waits until the file is on disk, which is what every
//   pickup cost while the store wrote on the frame thread;
// - saves alone: only the three stores of the balance, without the frame, to show their share;
// - plain and coins again, each frame drawn as a window draws it (the software renderer here).
// Whenever the launcher is ready a new volley of 50 balls is fired (not timed), so most frames
// have balls in flight.
// The save folder is a real one under the temporary directory, so the disk is the real disk.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameView.h"
#include "game/play/GamePlay.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "game/services/SavedKeys.h"
#include "tests/harness/GameHarness.h"
#include "tests/harness/PlaySetUp.h"

namespace {

using bench::median;

constexpr int kMaxStartUpFrames = 20000;
constexpr int kCoinsPerFrame = 3;
constexpr int kWarmUpFrames = 120;

enum Kind { Plain, Coins, CoinsAndWait, SavesAlone, PlainDrawn, CoinsDrawn, kKinds };
const char* const kKindNames[kKinds] = {
    "plain",        "coins",       "coins + wait for the disk", "saves alone (no frame)",
    "plain, drawn", "coins, drawn"};
constexpr int kBalls = 50;

struct Figures {
    double medianUs[kKinds] = {};
    double meanUs[kKinds] = {};
    int frames = 0;
    double inFlight = 0.0;
};
std::optional<Figures> g_figures;

// The play scene reached through the menu, with a volley of many balls held in flight.
class Volley {
  public:
    Volley() {
        Macros::getInstance()->reset();
        if (!game_.launchApp() ||
            !game_.stepUntil([&] { return dynamic_cast<MainMenu*>(game_.runningScene()); },
                             kMaxStartUpFrames))
            return;
        game_.store().setBool(SavedKeys::showTutorial, true);
        game_.show(GamePlay::createScene());
        const std::vector<GamePlay*> layers = game_.all<GamePlay>();
        if (layers.empty())
            return;
        layer_ = layers.front();
        game_.stepSeconds(2.1f);
        for (int i = 0; i < kWarmUpFrames; ++i) {
            fireWhenReady();
            game_.step();
        }
    }

    bool ok() const { return layer_ != nullptr && !game_.all<GamePlay>().empty(); }

    /// Fires a volley of kBalls up and to the side when the launcher is ready; not timed.
    void fireWhenReady() {
        const GameView view(game_.director());
        if (!view.mayAim())
            return;
        PlaySetUp::ownBalls(*layer_, kBalls);
        const eng::Vec2 origin = view.launch().aimOrigin;
        const float side = (fired_++ % 2 == 0) ? 1.f : -1.f;
        game_.touchDown(origin + eng::Vec2(side * 20, 60));
        game_.touchMove(origin + eng::Vec2(side * 30, 120));
        game_.touchUp(origin + eng::Vec2(side * 30, 120));
    }

    double frame(Kind kind) {
        fireWhenReady();
        inFlight_ += static_cast<double>(layer_->state().balls.size());
        ++frames_;
        return bench::timeUs([&] {
            if (kind != Plain && kind != PlainDrawn) {
                for (int i = 0; i < kCoinsPerFrame; ++i) layer_->updateCurrentCoins(1);
            }
            if (kind == CoinsAndWait)
                game_.store().flush();
            if (kind != SavesAlone)
                game_.engine().frame();
            if (kind == PlainDrawn || kind == CoinsDrawn)
                game_.engine().render();
        });
    }

    double meanInFlight() const { return frames_ > 0 ? inFlight_ / frames_ : 0.0; }

  private:
    GameHarness game_;
    GamePlay* layer_ = nullptr;
    long fired_ = 0;
    double inFlight_ = 0.0;
    long frames_ = 0;
};

void BM_SaveInFrame(benchmark::State& state) {
    Volley volley;
    if (!volley.ok()) {
        state.SkipWithError("the play scene did not come up");
        return;
    }
    std::vector<double> times[kKinds];
    std::vector<Kind> order;
    for (int k = 0; k < kKinds; ++k) order.push_back(static_cast<Kind>(k));
    std::mt19937 random(11);
    for (auto _ : state) {
        double total = 0.0;
        std::shuffle(order.begin(), order.end(), random);
        for (Kind kind : order) {
            const double us = volley.frame(kind);
            times[kind].push_back(us);
            total += us;
        }
        state.SetIterationTime(total / 1e6);
    }
    Figures fig;
    fig.inFlight = volley.meanInFlight();
    fig.frames = static_cast<int>(times[Plain].size());
    for (int k = 0; k < kKinds; ++k) {
        fig.medianUs[k] = median(times[k]);
        fig.meanUs[k] = bench::mean(times[k]);
    }
    state.counters["plain_us"] = fig.medianUs[Plain];
    state.counters["coins_us"] = fig.medianUs[Coins];
    state.counters["coins_wait_us"] = fig.medianUs[CoinsAndWait];
    g_figures = fig;
}

BENCHMARK(BM_SaveInFrame)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

void printSummary() {
    if (!g_figures)
        return;
    const Figures& f = *g_figures;
    const double plain = f.medianUs[Plain];
    const double plainDrawn = f.medianUs[PlainDrawn];
    std::printf(
        "\nplay-scene frame with a volley in flight, %d frames of each kind, side by side\n",
        f.frames);
    std::printf("%-28s %12s %12s %16s\n", "frame", "median", "mean", "median / plain");
    for (int k = 0; k < kKinds; ++k) {
        // The drawn rows compare with the plain drawn frame.
        const double base = k >= PlainDrawn ? plainDrawn : plain;
        std::printf("%-28s %9.1f us %9.1f us %15.2fx\n", kKindNames[k], f.medianUs[k], f.meanUs[k],
                    base > 0 ? f.medianUs[k] / base : 0.0);
    }
    std::printf("(%d coins collected in each coin frame; %.1f balls in flight on average)\n",
                kCoinsPerFrame, f.inFlight);
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runBenchmarks(argc, argv))
        return 1;
    printSummary();
    return 0;
}
