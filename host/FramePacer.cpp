/*
 * Sleeps out the rest of each 1/60 s frame against a running deadline, so a sleep that overshoots
 * shortens the next one instead of adding up.
 */
#include "host/FramePacer.h"

#include <SDL.h>

FramePacer::FramePacer()
    : step_(SDL_GetPerformanceFrequency() / 60), next_(SDL_GetPerformanceCounter()) {}

FramePacer::~FramePacer() = default;

void FramePacer::wait(eng::Engine&) {
    next_ += step_;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (next_ > now) {
        SDL_Delay(static_cast<Uint32>((next_ - now) * 1000 / SDL_GetPerformanceFrequency()));
    } else {
        next_ = now;  // running late: do not try to catch up
    }
}
