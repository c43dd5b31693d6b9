#pragma once
// How the program wants the engine set up: where assets and saves live, the random seed, and
// whether to open a window or draw headless.

#include <cstdint>
#include <optional>
#include <string>

namespace eng {

struct EngineConfig {
    /// Where the game's assets are read: a folder, or a zip archive (a file ending in ".zip").
    std::string assetRoot;
    /// Directory of the saved progress; empty keeps the store in memory only.
    std::string saveDir;
    /// Seed of the game-wide generator; none takes one from the system.
    std::optional<uint32_t> seed;
    /// No window: draw into an offscreen canvas of canvasWidth x canvasHeight pixels.
    bool headless = true;
    /// Headless canvas in pixels; the program sets it, and a headless engine refuses to start
    /// without a positive size.
    int canvasWidth = 0;
    int canvasHeight = 0;
    /// Window size in screen units; the program sets it, and an engine with a window refuses to
    /// start without a positive size.
    int windowWidth = 0;
    int windowHeight = 0;
    /// The window's smallest size in screen units (0: no limit).
    int minWindowWidth = 0;
    int minWindowHeight = 0;
    /// Asset name of the window's icon, a PNG; empty leaves the system's.
    std::string windowIcon;
    /// The window's SDL renderer: "software", "opengl" or "opengles2"; empty takes SDL's first
    /// accelerated one. A headless canvas always draws with the software renderer.
    std::string renderer;
    /// Window title; empty leaves the window untitled.
    std::string title;
    /// Open the sound device; off records the calls instead (tests, silent runs).
    bool audio = false;
    /// Draw every frame; off draws only when a screenshot is asked for (fast headless tests).
    bool renderEveryFrame = true;
};

}  // namespace eng
