#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace eng {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// The same value as std::clamp(v, 0, 1), signed zeros included, without its branches.
float clamp01(float v) {
    return std::min(std::max(v, 0.f), 1.f);
}

// Inlined into the particle loop, where a call would cost as much as the step itself.
[[gnu::always_inline]] inline Color4F colorStep(const Color4F& color, const Color4F& delta,
                                                float dt) {
#if defined(__SSE__)
    // All four channels at once, each exactly as clamp01(c + d * dt) computes it: the same
    // product and sum, then max(0, v), which keeps v unless 0 > v, and min(1, x), which keeps x
    // unless 1 < x; signed zeros and NaN come out as clamp01 gives them.
    const __m128 v =
        _mm_add_ps(_mm_loadu_ps(&color.r), _mm_mul_ps(_mm_loadu_ps(&delta.r), _mm_set1_ps(dt)));
    Color4F out;
    _mm_storeu_ps(&out.r, _mm_min_ps(_mm_set1_ps(1.f), _mm_max_ps(_mm_setzero_ps(), v)));
    return out;
#else
    return {clamp01(color.r + delta.r * dt), clamp01(color.g + delta.g * dt),
            clamp01(color.b + delta.b * dt), clamp01(color.a + delta.a * dt)};
#endif
}

}  // namespace

Color4F ParticleEmitter::stepColor(const Color4F& color, const Color4F& delta, float dt) {
    return colorStep(color, delta, dt);
}

// A zero seed is replaced because xorshift maps 0 to 0 and would yield -1 for ever. The reserved
// size equals the cap in update(), so births do not reallocate the list.
ParticleEmitter::ParticleEmitter(const ParticleConfig& config, uint32_t seed)
    : config_(config), seed_(seed ? seed : kDefaultSeed), state_(seed_) {
    particles_.reserve(static_cast<size_t>(std::max(config_.maxParticles, 0)));
}

float ParticleEmitter::randomMinus1To1() {
    // xorshift32: tiny, fast and plenty for visual noise.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // State 2147483648 gives 0. The largest states round up to 2^32 as floats, so 1 itself can
    // come out.
    return static_cast<float>(state_) / 4294967296.f * 2.f - 1.f;
}

void ParticleEmitter::reset() {
    particles_.clear();
    state_ = seed_;
    emitCounter_ = 0.f;
    emittedSinceReset_ = false;
    elapsed_ = 0.f;
    active_ = true;
}

void ParticleEmitter::emit(Vec2 origin) {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.f, c.life + c.lifeVariance * randomMinus1To1());
    // A variance wider than the life can leave no time to live. Such a birth is dropped before the
    // division below, yet update() still charges its interval.
    if (p.timeToLive <= 0.f)
        return;
    const float invLife = 1.f / p.timeToLive;

    p.origin = origin;
    p.pos = {c.sourcePositionVariance.x * randomMinus1To1(),
             c.sourcePositionVariance.y * randomMinus1To1()};

    auto vary = [this](const Color4F& base, const Color4F& var) {
        return Color4F{clamp01(base.r + var.r * randomMinus1To1()),
                       clamp01(base.g + var.g * randomMinus1To1()),
                       clamp01(base.b + var.b * randomMinus1To1()),
                       clamp01(base.a + var.a * randomMinus1To1())};
    };
    const Color4F start = vary(c.startColor, c.startColorVariance);
    const Color4F end = vary(c.finishColor, c.finishColorVariance);
    p.color = start;
    p.deltaColor = {(end.r - start.r) * invLife, (end.g - start.g) * invLife,
                    (end.b - start.b) * invLife, (end.a - start.a) * invLife};

    p.size = std::max(0.f, c.startSize + c.startSizeVariance * randomMinus1To1());
    if (c.finishSize >= 0.f) {
        const float endSize =
            std::max(0.f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
        p.deltaSize = (endSize - p.size) * invLife;
    }

    p.rotation = c.startSpin + c.startSpinVariance * randomMinus1To1();
    const float endSpin = c.finishSpin + c.finishSpinVariance * randomMinus1To1();
    p.deltaRotation = (endSpin - p.rotation) * invLife;

    const float angle = (c.angle + c.angleVariance * randomMinus1To1()) * kDegToRad;
    if (c.emitterType == EmitterType::Gravity) {
        const float speed = c.speed + c.speedVariance * randomMinus1To1();
        p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = c.radialAcceleration + c.radialAccelVariance * randomMinus1To1();
        p.tangentialAccel =
            c.tangentialAcceleration + c.tangentialAccelVariance * randomMinus1To1();
    } else {
        p.radius = c.maxRadius + c.maxRadiusVariance * randomMinus1To1();
        // From radius 100 to minRadius 20 over 2 s this is -40 per second. The scattered pos set
        // above does not last here: update() overwrites it from angle and radius.
        p.deltaRadius = (c.minRadius - p.radius) * invLife;
        p.angle = angle;
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1());
    }
    particles_.push_back(p);
}

void ParticleEmitter::update(float dt, Vec2 origin) {
    if (dt <= 0.f)
        return;
    const ParticleConfig& c = config_;
    const size_t cap = static_cast<size_t>(std::max(c.maxParticles, 0));

    if (active_) {
        const float rate = c.emissionRate();
        if (rate > 0.f && particles_.size() < cap) {
            const float interval = 1.f / rate;
            emitCounter_ += dt;
            if (!emittedSinceReset_) {
                // The first particle comes out at once, so a short burst shows on its first
                // frame instead of one emission interval later.
                emitCounter_ += interval;
                emittedSinceReset_ = true;
            }
            while (particles_.size() < cap && emitCounter_ >= interval) {
                emit(origin);
                emitCounter_ -= interval;
            }
        }
        elapsed_ += dt;
        if (c.duration >= 0.f && elapsed_ > c.duration)
            active_ = false;
    }

    // One pass ages, moves and keeps the living in order; the dead are written over. The pass is
    // made once per kind of emitter, so the loop itself holds no test of the kind.
    const bool gravityActs = c.gravity.x != 0.f || c.gravity.y != 0.f;
    if (c.emitterType == EmitterType::Gravity) {
        keepLiving(dt, [&](Particle& p) {
            // Without any acceleration the speed stays as it is (most effects drift like this),
            // which spares the square root and the division of the radial direction.
            if (gravityActs || p.radialAccel != 0.f || p.tangentialAccel != 0.f) {
                Vec2 radial;
                const float len = p.pos.length();
                if (len > 0.f)
                    radial = p.pos / len;
                const Vec2 tangential{-radial.y, radial.x};
                const Vec2 accel =
                    radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
                p.velocity += accel * dt;
            }
            p.pos += p.velocity * dt;
        });
    } else {
        keepLiving(dt, [dt](Particle& p) {
            p.angle += p.degreesPerSecond * kDegToRad * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
        });
    }
}

template <class Move>
void ParticleEmitter::keepLiving(float dt, Move move) {
    Particle* all = particles_.data();
    const size_t count = particles_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        Particle& p = all[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f)
            continue;
        move(p);
        p.color = colorStep(p.color, p.deltaColor, dt);
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (kept != i)
            all[kept] = p;
        ++kept;
    }
    particles_.resize(kept);
}

}  // namespace eng
