// Driving the real game from a benchmark: booting to the main menu as the program does, finding
// the play layer, and a play scene held busy with N balls in flight over a full board.
#pragma once

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/LaunchRules.h"
#include "game/screens/GameLoading.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "game/services/SavedKeys.h"
#include "tests/harness/GameHarness.h"
#include "tests/harness/PlaySetUp.h"

namespace bench {

/// Generous bound on the frames start-up may take; the fade alone is 60.
constexpr int kMaxStartUpFrames = 20000;

inline bool menuRunning(const GameHarness& game) {
    return dynamic_cast<MainMenu*>(game.runningScene()) != nullptr;
}

inline bool loadingRunning(const GameHarness& game) {
    return dynamic_cast<GameLoading*>(game.runningScene()) != nullptr;
}

/// Launches the game as the program does and steps until the main menu runs.
inline bool bootToMenu(GameHarness& game) {
    Macros::getInstance()->reset();
    return game.launchApp() && game.stepUntil([&] { return menuRunning(game); }, kMaxStartUpFrames);
}

/// Makes `game` a fresh harness that draws every frame, as the program does, with fresh
/// game-wide state; the application is not launched yet.
inline void startDrawnGame(std::optional<GameHarness>& game, const std::string& assetRoot = {}) {
    GameHarness::Options options;
    options.renderEveryFrame = true;
    options.assetRoot = assetRoot;
    game.emplace(options);
    Macros::getInstance()->reset();
}

/// The play layer of the running scene, or null.
inline GamePlay* playLayer(const GameHarness& game) {
    std::vector<GamePlay*> layers = game.all<GamePlay>();
    return layers.empty() ? nullptr : layers.front();
}

/// A point `distance` points from `from` at `degrees` above the horizontal.
inline eng::Vec2 atAngle(eng::Vec2 from, double degrees, double distance) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return {static_cast<float>(from.x + distance * std::cos(radians)),
            static_cast<float>(from.y + distance * std::sin(radians))};
}

/// The play scene, reached through the menu as a player would, with `balls` balls in flight over
/// a board filled down to the row above the bottom one. The volley is held open (one ball still
/// to launch, none requested, no end in sight) so the board never advances and the volley check
/// never recalls: every measured frame is the same kind of frame. Between measured frames, balls
/// that came home are launched again and cells that were destroyed grow back.
class BusyPlay {
  public:
    explicit BusyPlay(int balls, GameHarness::Options options = {})
        : game_(std::move(options)), balls_(balls) {
        if (!game_.engine().ok() || !bootToMenu(game_))
            return;
        // A returning player: no tutorial over the board.
        game_.store().setBool(SavedKeys::showTutorial, true);
        game_.show(GamePlay::createScene());
        layer_ = playLayer(game_);
        if (layer_ == nullptr)
            return;
        // Past the start delay, after which the layer steps the physics itself.
        game_.stepSeconds(2.1f);
        // Cells are valued for a player who owns this many balls.
        Macros::getInstance()->ballTotal = balls;
        PlaySetUp::ownBalls(*layer_, balls);
        PlaySetUp::volleyBalls(*layer_, std::numeric_limits<int>::max());
        refill();
    }

    bool ok() const { return layer_ != nullptr && playLayer(game_) == layer_; }

    /// True when a ball in flight overlaps where a block of (row, col) would stand: a block
    /// grown over a ball would wedge it, which the game then has to call back.
    bool ballIn(int row, int col) const {
        const eng::Vec2 cell = layer_->positionOfItem(row, col);
        const float halfW = (BlockSprite::getContentWidth() - 4) / 2;
        const float halfH = (BlockSprite::getContentHeight() + 4) / 2;
        for (const eng::Sprite* ball : layer_->state().balls) {
            const float radius = ball->getContentSize().width * ball->getScaleX() / 2 + 1;
            const eng::Vec2 p = ball->getPosition();
            if (std::fabs(p.x - cell.x) < halfW + radius &&
                std::fabs(p.y - cell.y) < halfH + radius)
                return true;
        }
        return false;
    }

    /// Tops the balls in flight up to N and regrows the destroyed cells where no ball is in the
    /// way; not timed.
    void refill() {
        for (int row = 1; row < layer_->state().rows; ++row) {
            for (int col = 0; col < layer_->state().columns; ++col) {
                if (layer_->state().blockMatrix[static_cast<size_t>(row * layer_->state().columns +
                                                                    col)] == nullptr &&
                    !ballIn(row, col))
                    layer_->generateBlock(row, col);
            }
        }
        const int missing = balls_ - static_cast<int>(layer_->state().balls.size());
        if (missing <= 0)
            return;
        // The layer's own launch, without the pause between balls; the directions spread over
        // the aim window along a low-discrepancy sequence so the balls fan out.
        PlaySetUp::launchNow(*layer_, missing,
                             [this] { return atAngle(launchPoint(), nextLaunchDegrees(), 100.0); });
    }

    /// Where the layer launches its balls from.
    eng::Vec2 launchPoint() const {
        return {layer_->state().visibleSize.width / 2, LaunchRules::kBallStartY};
    }
    /// The next direction of launch, in degrees above the horizontal.
    double nextLaunchDegrees() {
        return 15.0 + 150.0 * std::fmod(static_cast<double>(launched_++) * 0.6180339887, 1.0);
    }

    /// One frame of game time, drawn or not; returns its wall-clock cost in microseconds.
    double frame(bool draw) {
        return timeUs([&] { runFrame(draw); });
    }
    /// `frames` frames in a row without drawing, nothing topped up between them, as processor
    /// time of this thread in microseconds.
    double framesCpu(int frames) {
        return threadCpuUs([&] {
            for (int i = 0; i < frames; ++i) runFrame(false);
        });
    }

    int inFlight() const { return static_cast<int>(layer_->state().balls.size()); }
    /// Points scored so far: one or two per ball-block contact, so it shows the balls do hit.
    int score() const { return layer_->state().score; }
    GamePlay& layer() { return *layer_; }
    GameHarness& game() { return game_; }

  private:
    void runFrame(bool draw) {
        game_.engine().frame();
        if (draw)
            game_.engine().render();
    }

    GameHarness game_;
    GamePlay* layer_ = nullptr;
    int balls_;
    long launched_ = 0;
};

}  // namespace bench
