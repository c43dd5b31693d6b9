#pragma once
// Paces the program's fixed-step frames to the wall clock when a window shows them. Game time
// never depends on it: each frame is always 1/60 s of game time, the pacer only decides when the
// next one runs. The desktop sleeps; the browser build has its own implementation that yields to
// the page's animation callback.

namespace eng {
class Engine;
}

class FramePacer {
  public:
    /// Starts the clock at the first frame.
    FramePacer();
    /// Forgets the engine it last paced.
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;
    /// Called after each frame of `engine`; returns when the next frame is due. Running late, it
    /// returns at once and does not try to catch up.
    void wait(eng::Engine& engine);

  private:
    // Clock ticks of one frame, and when the next frame is due.
    unsigned long long step_;
    unsigned long long next_;
    // Frames run since control last went back to the host (the browser's page).
    unsigned burst_ = 0;
};
