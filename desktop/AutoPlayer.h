#pragma once
// A simple bot for unattended runs: it taps play on the menu, aims and fires through the same
// touch path a player uses (down, a few moves, up inside the aim window), taps replay after
// each loss, closes any ad at once, and prints one line per game. It draws its aim from a
// generator of its own, so the game's random sequence is the same as if a person had played the
// same touches. It gives up, saying why, when a volley does not come home or what it must tap
// does not appear within a bound of frames, so an unattended run always ends.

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
    /// A volley may take this many frames from its release until the game takes aim again.
    static constexpr long kVolleyFrameLimit = 36'000;
    /// Anything else the bot waits for (a button to tap, the game to take aim) must come
    /// within this many frames.
    static constexpr long kWaitFrameLimit = 3'600;
    /// Replaces the two limits above (for tests that must not wait that long).
    void setFrameLimits(long volley, long wait) {
        volleyFrameLimit_ = volley;
        waitFrameLimit_ = wait;
    }

    /// True once the requested number of games is over, or the bot gave up.
    bool finished() const { return !failure_.empty() || (games_ > 0 && played_ >= games_); }
    /// Why the bot gave up; empty while it plays on.
    const std::string& failure() const { return failure_; }
    /// Prints the summary line of the games played to `out`.
    void printSummary(std::FILE* out) const;

  private:
    // Starts a swipe from a random angle of the aim window around `origin`.
    void aim(eng::Vec2 origin);
    void gameLost();
    bool tapFrame(const std::string& frameName);
    // The bot acted: the wait for something to happen starts again.
    void acted() { idleFrames_ = 0; }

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
    // Frames since the bot last acted, what it is waiting for, and whether a volley is out.
    long idleFrames_ = 0;
    long volleyFrameLimit_ = kVolleyFrameLimit;
    long waitFrameLimit_ = kWaitFrameLimit;
    std::string awaited_ = "the menu's play button (home_play.png)";
    bool volleyOut_ = false;
    std::string failure_;
    int played_ = 0;
    int volleys_ = 0;
    long totalScore_ = 0;
    int bestScore_ = 0;
};
