#pragma once
// The particle simulation behind ParticleSystem, free of any node so it can be stepped alone.
// It draws its randomness from a small generator of its own, seeded with a fixed value, so
// effects never disturb the game's random draws and every run looks the same.

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/ParticleConfig.h"

namespace eng {

struct Particle {
    Vec2 pos;     // offset from the emitter, in the system's own (unscaled) units
    Vec2 origin;  // where the emitter stood when the particle was born (caller's space)
    Color4F color, deltaColor;  // deltas are per second
    float size = 0.f, deltaSize = 0.f;
    float rotation = 0.f, deltaRotation = 0.f;  // degrees, clockwise
    float timeToLive = 0.f;
    // Gravity emitter.
    Vec2 velocity;
    float radialAccel = 0.f, tangentialAccel = 0.f;
    // Radius emitter.
    float angle = 0.f, degreesPerSecond = 0.f, radius = 0.f, deltaRadius = 0.f;
};

class ParticleEmitter {
  public:
    static constexpr uint32_t kDefaultSeed = 0x2545F491u;

    /// A running emitter for `config` (which it copies).
    explicit ParticleEmitter(const ParticleConfig& config = {}, uint32_t seed = kDefaultSeed);

    /// Advances `dt` seconds: emits at the configured rate while active, moves and ages the
    /// living particles and drops the dead. `origin` is recorded in each particle born now.
    void update(float dt, Vec2 origin);
    /// Clears every particle and starts emitting again from time 0.
    void reset();
    /// Stops emitting; living particles play out their lives.
    void stop() { active_ = false; }
    /// True while emitting (not stopped and, for a finite duration, not yet over).
    bool isActive() const { return active_; }
    /// Number of living particles.
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// `color` + `delta` * `dt` in each channel, clamped to [0, 1] with std::clamp's answers
    /// (signed zeros and NaN included): one step of a particle's colour.
    static Color4F stepColor(const Color4F& color, const Color4F& delta, float dt);
    const std::vector<Particle>& particles() const { return particles_; }
    /// Seconds since the last reset.
    float elapsed() const { return elapsed_; }
    const ParticleConfig& config() const { return config_; }

  private:
    void emit(Vec2 origin);
    /// Ages every particle by `dt`, drops the dead and applies `move` and the fades to the rest.
    template <class Move>
    void keepLiving(float dt, Move move);
    float randomMinus1To1();

    ParticleConfig config_;
    std::vector<Particle> particles_;
    uint32_t seed_;
    uint32_t state_;
    float emitCounter_ = 0.f;
    bool emittedSinceReset_ = false;
    float elapsed_ = 0.f;
    bool active_ = true;
};

}  // namespace eng
