#include "engine/platform/Random.h"

#include <random>

namespace eng {

namespace {
// The LCG constants of the PCG reference; the increment must be odd.
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;
}  // namespace

Random::Random(uint32_t seed) {
    reseed(seed);
}

uint32_t Random::systemSeed() {
    std::random_device device;
    return device();
}

uint32_t Random::next() {
    if (!scripted_.empty()) {
        const uint32_t draw = scripted_.front();
        scripted_.pop_front();
        return draw;
    }
    uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::uniform(int n) {
    if (n <= 0)
        return 0;
    return static_cast<int>(next() % static_cast<uint32_t>(n));
}

void Random::script(std::vector<uint32_t> draws) {
    scripted_.insert(scripted_.end(), draws.begin(), draws.end());
}

void Random::reseed(uint32_t seed) {
    seed_ = seed;
    scripted_.clear();
    // The reference seeding: step once, add the seed, step again, so nearby seeds diverge at once.
    state_ = 0;
    next();
    state_ += seed;
    next();
}

}  // namespace eng
