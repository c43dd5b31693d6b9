#pragma once
// The game-wide 32-bit generator: PCG32 (XSH-RR output over a 64-bit LCG), so a seed gives the
// same sequence on every platform and compiler. Every random draw of the game goes through the
// one instance in services().random; seed it with a fixed number and a run repeats exactly.

#include <cstdint>
#include <deque>
#include <vector>

namespace eng {

class Random {
  public:
    /// Starts the sequence belonging to `seed`.
    explicit Random(uint32_t seed);

    /// A seed taken from the operating system's entropy source (not from game time).
    static uint32_t systemSeed();

    /// Next uniform 32-bit draw.
    uint32_t next();
    /// next() % n, reduced by modulus on purpose (the game's draws are defined that way);
    /// 0 when n <= 0.
    int uniform(int n);
    /// The seed the current sequence started from.
    uint32_t seed() const { return seed_; }
    /// Restarts the sequence belonging to `seed` (dropping any scripted draws).
    void reseed(uint32_t seed);
    /// Makes the next draws return `draws` in order before the sequence goes on where it was;
    /// lets a test choose exactly what the game rolls.
    void script(std::vector<uint32_t> draws);

  private:
    uint64_t state_ = 0;
    std::deque<uint32_t> scripted_;
    uint32_t seed_ = 0;
};

}  // namespace eng
