#pragma once
// What the page (and the browser test) may ask the running game, through functions exported to
// JavaScript: the same JSON state a desktop --dump writes, what a player sees, the cost of frames,
// and a fast-forward. The program's frame pacer attaches the engine at every frame and reports
// each frame's cost; every hook answers safely without an engine. Hooks only read the game or
// set the pacer's burst: frames run only inside the program's own loop.

#include <vector>

#include "engine/runtime/Engine.h"

class PageHooks {
  public:
    /// The engine the hooks read, or null once the program has ended.
    static void attach(eng::Engine* engine);
    /// A frame starts, at `ms` on the page's clock.
    static void frameStarting(double ms) {
        started = ms;
        drawingAt = presentingAt = drawnAt = -1;
    }
    /// The frame that started last ends at `ms`: its cost joins the measurement.
    static void frameEnded(double ms);
    /// The running frame's drawing reached `phase` at `ms`.
    static void drawPhase(eng::Engine::DrawPhase phase, double ms);

    /// One logged frame, in ms: the whole frame, then its input and game time, its drawing (the
    /// scene walked and the device's calls queued) and presenting (the queued GL calls, the
    /// frame's copy to the canvas); the three are -1 for a frame that drew nothing. inFlight:
    /// the balls in flight as it ended.
    struct FrameCost {
        double total = 0;
        double logic = -1;
        double draw = -1;
        double present = -1;
        int inFlight = 0;
    };
    /// The frames left to log, and those logged (at most kMaxLogged).
    static constexpr int kMaxLogged = 4096;
    static inline int framesToLog = 0;
    static inline std::vector<FrameCost> frameLog;

    /// Frames the pacer runs per animation frame; more than 1 fast-forwards.
    static inline int burst = 1;
    /// The frame count at which a fast-forward goes back to real time; negative for none.
    static inline long burstUntil = -1;
    /// From this frame count on, a fast-forward draws every frame it runs; negative for none.
    static inline long burstDrawnFrom = -1;
    /// The frames measured (at most kTimedFrames) and their total cost.
    static constexpr int kTimedFrames = 120;
    static inline int timedFrames = 0;
    static inline double frameMsTotal = 0;
    /// When the running frame started; negative before the first.
    static inline double started = -1;
    /// When its drawing started, started presenting and was done; negative until then.
    static inline double drawingAt = -1;
    static inline double presentingAt = -1;
    static inline double drawnAt = -1;
    /// True while the page being hidden keeps the game in the background.
    static inline bool hiddenAway = false;
};
