#pragma once
// What the page (and the browser test) may ask the running game, through functions exported to
// JavaScript: the same JSON state a desktop --dump writes, what a player sees, the cost of frames,
// and a fast-forward. The program's frame pacer attaches the engine at every frame and reports
// each frame's cost; every hook answers safely without an engine. Hooks only read the game or
// set the pacer's burst: frames run only inside the program's own loop.

namespace eng {
class Engine;
}

class PageHooks {
  public:
    /// The engine the hooks read, or null once the program has ended.
    static void attach(eng::Engine* engine);
    /// A frame starts, at `ms` on the page's clock.
    static void frameStarting(double ms) { started = ms; }
    /// The frame that started last ends at `ms`: its cost joins the measurement.
    static void frameEnded(double ms);

    /// Frames the pacer runs per animation frame; more than 1 fast-forwards.
    static inline int burst = 1;
    /// The frames measured (at most kTimedFrames) and their total cost.
    static constexpr int kTimedFrames = 120;
    static inline int timedFrames = 0;
    static inline double frameMsTotal = 0;
    /// When the running frame started; negative before the first.
    static inline double started = -1;
    /// True while the page being hidden keeps the game in the background.
    static inline bool hiddenAway = false;
};
