// The browser's frame pacer: between two frames the program's stack is saved and control goes
// back to the page until its next animation frame, so the desktop's own loop runs unchanged.
#include "host/FramePacer.h"

#include <emscripten.h>

#include "web/PageHooks.h"

namespace {

// Microseconds of one fixed-step frame.
constexpr unsigned long long kFrameMicros = 1000000 / 60;
// At most this many frames run in one animation frame to catch up; further behind, the clock
// restarts (a hidden tab, a slow machine) rather than racing.
constexpr unsigned kMaxCatchUp = 4;

unsigned long long nowMicros() {
    return static_cast<unsigned long long>(emscripten_get_now() * 1000.0);
}

// Resolves at the page's next animation frame.
EM_ASYNC_JS(void, waitForAnimationFrame, (),
            { await new Promise(function(resolve) { requestAnimationFrame(resolve); }); });

}  // namespace

FramePacer::FramePacer() : step_(kFrameMicros), next_(nowMicros()) {}

FramePacer::~FramePacer() {
    PageHooks::attach(nullptr);
}

void FramePacer::wait(eng::Engine& engine) {
    PageHooks::attach(&engine);
    PageHooks::frameEnded(emscripten_get_now());
    ++burst_;
    if (PageHooks::burstUntil >= 0 && engine.frames() >= PageHooks::burstUntil) {
        PageHooks::burst = 1;
        PageHooks::burstUntil = -1;
        PageHooks::burstDrawnFrom = -1;
    }
    if (PageHooks::burst > 1) {
        // Fast-forward: frames back to back, the page gets control after each burst.
        if (burst_ >= static_cast<unsigned>(PageHooks::burst)) {
            waitForAnimationFrame();
            burst_ = 0;
        }
        // Only the last frame of a burst is drawn (the page shows no other), unless asked to
        // draw from a given frame on.
        engine.setRenderEveryFrame(
            burst_ + 1 >= static_cast<unsigned>(PageHooks::burst) ||
            (PageHooks::burstDrawnFrom >= 0 && engine.frames() >= PageHooks::burstDrawnFrom));
        next_ = nowMicros();
        PageHooks::frameStarting(emscripten_get_now());
        return;
    }
    engine.setRenderEveryFrame(true);
    next_ += step_;
    unsigned long long now = nowMicros();
    if (next_ + step_ / 2 > now || burst_ >= kMaxCatchUp) {
        do {
            waitForAnimationFrame();
            now = nowMicros();
        } while (next_ > now + step_ / 2);
        burst_ = 0;
    }
    if (now > next_ + kMaxCatchUp * step_)
        next_ = now;
    PageHooks::frameStarting(emscripten_get_now());
}
