#pragma once
// A simple bot for unattended runs: it taps play on the menu, aims and fires through the same
// touch path a player uses (down, a few moves, up inside the aim window), taps replay after
// each loss, closes any ad at once, and prints one line per game. It draws its aim from a
// generator of its own, so the game's random sequence is the same as if a person had played the
// same touches.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/platform/Random.h"

namespace eng {
class Engine;
class Node;
}  // namespace eng
class InputSink;

class AutoPlayer {
  public:
    /// Plays `games` games (0: for ever) on `engine` through `input`; with `printLines` it
    /// writes one line per game to `out`.
    AutoPlayer(eng::Engine& engine, InputSink& input, int games, bool printLines,
               std::FILE* out = stdout);
    /// Looks at the screen and feeds this frame's touches; call before each frame.
    void beforeFrame();
    /// True once the requested number of games is over.
    bool finished() const { return games_ > 0 && played_ >= games_; }
    /// Prints the summary line of the games played to `out`.
    void printSummary(std::FILE* out) const;

  private:
    // Starts a swipe from a random angle of the aim window around `origin`.
    void aim(eng::Vec2 origin);
    void gameLost();
    bool tapFrame(const std::string& frameName);

    eng::Engine& engine_;
    InputSink& input_;
    int games_;
    bool printLines_;
    std::FILE* out_;
    eng::Random aim_;
    // Frames to wait before looking again (lets animations and screens settle).
    int wait_ = 0;
    // Touch sequence in progress: frames left until the finger lifts.
    int aimFramesLeft_ = 0;
    eng::Vec2 aimStart_;
    eng::Vec2 aimEnd_;
    bool onGameOver_ = false;
    int played_ = 0;
    int volleys_ = 0;
    long totalScore_ = 0;
    int bestScore_ = 0;
};
