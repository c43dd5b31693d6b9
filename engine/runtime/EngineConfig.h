#pragma once
// How the program wants the engine set up: where assets and saves live, the random seed, and
// whether to open a window or draw headless.

#include <cstdint>
#include <optional>
#include <string>

namespace eng {

struct EngineConfig {
    /// Directory the game's asset names resolve against.
    std::string assetRoot;
    /// Directory of the saved progress; empty keeps the store in memory only.
    std::string saveDir;
    /// Seed of the game-wide generator; none takes one from the system.
    std::optional<uint32_t> seed;
    /// No window: draw into an offscreen canvas of canvasWidth x canvasHeight pixels.
    bool headless = true;
    /// Headless canvas in pixels (a 320 x 569 point screen at content scale 2).
    int canvasWidth = 640;
    int canvasHeight = 1138;
    /// Window size in screen units (9:16 portrait; 320 x 569 design points).
    int windowWidth = 405;
    int windowHeight = 720;
    /// Window title.
    std::string title = "Tessavil";
    /// Open the sound device; off records the calls instead (tests, silent runs).
    bool audio = false;
    /// Draw every frame; off draws only when a screenshot is asked for (fast headless tests).
    bool renderEveryFrame = true;
};

}  // namespace eng
