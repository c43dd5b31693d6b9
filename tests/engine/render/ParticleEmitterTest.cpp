/*
 * Steps a particle emitter by hand at a fixed sixtieth of a second and checks the particles it
 * holds, without drawing anything. The emitter tests start from one shared base configuration,
 * change the few fields under test and build their own emitters, so no state passes between tests.
 * Time moves only through update(), so frame counts stand for seconds and the expected numbers
 * follow from simple arithmetic. Most bounds leave room for a particle being born or aged a frame
 * early or late. The last test needs no emitter and calls the static colour step directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/render/ParticleEmitter.h"

namespace eng {
namespace {

constexpr float kFrame = 1.f / 60.f;

// The emission rate follows from the pool and the lifetime: 30 particles over a life of 1 second.
// Tests that change either field change the rate too.
ParticleConfig burst() {
    ParticleConfig c;
    c.maxParticles = 30;
    c.duration = 0.5f;
    c.life = 1.f;  // 30 particles a second
    c.startSize = 6.f;
    c.speed = 100.f;
    c.angle = 90.f;
    c.angleVariance = 45.f;
    c.startColor = {1, 0, 0, 1};
    c.finishColor = {0, 0, 1, 0};
    return c;
}

// The origin is the same for every frame of the run and defaults to zero, so a call without it
// moves an emitter that was started elsewhere.
void run(ParticleEmitter& e, int frames, Vec2 origin = {}) {
    for (int i = 0; i < frames; ++i) e.update(kFrame, origin);
}

TEST(ParticleEmitter, FiniteBurstEmitsForItsDurationThenDiesOut) {
    ParticleEmitter e(burst());
    run(e, 15);  // 0.25 s
    EXPECT_TRUE(e.isActive());
    // 0.25 s at 30 a second is 7.5 particles, hence 7 give or take one.
    EXPECT_NEAR(e.particleCount(), 7, 1);

    run(e, 16);  // past 0.5 s: the emitter stops
    EXPECT_FALSE(e.isActive());
    const int atStop = e.particleCount();
    // Births stop at 0.5 s, which makes 15, and none has yet reached its one second.
    EXPECT_NEAR(atStop, 15, 1);

    run(e, 30);  // no new particles once stopped
    EXPECT_LT(e.particleCount(), atStop);
    // This brings the total to 92 frames, about 1.53 s; the last births came near 0.5 s and so end
    // near 1.5 s.
    run(e, 31);  // every particle has outlived its one second
    EXPECT_EQ(e.particleCount(), 0);
    EXPECT_FALSE(e.isActive());
}

TEST(ParticleEmitter, EndlessEmitterNeverExceedsItsPoolAndStopHaltsIt) {
    ParticleConfig c = burst();
    c.duration = -1.f;
    c.maxParticles = 12;
    // 12 particles over 0.1 s is 120 a second, or two a frame each living about six frames, which
    // presses right against the pool limit.
    c.life = 0.1f;
    c.lifeVariance = 0.f;
    c.startSize = 2.f;
    ParticleEmitter e(c);
    // Had the emitter read this object later, particles would live 10 seconds and the empty count
    // after stop() below would fail.
    c.life = 10.f;  // the emitter keeps its own copy
    int most = 0;
    for (int i = 0; i < 600; ++i) {
        e.update(kFrame, {});
        most = std::max(most, e.particleCount());
    }
    EXPECT_TRUE(e.isActive());
    EXPECT_LE(most, 12);
    // The lower bound keeps the limit check from passing on an emitter that hardly emits.
    EXPECT_GE(most, 5);

    e.stop();
    // Ten frames are about 0.17 s, longer than the 0.1 s life.
    run(e, 10);
    EXPECT_EQ(e.particleCount(), 0);

    e.reset();
    EXPECT_TRUE(e.isActive());
    run(e, 3);
    EXPECT_GT(e.particleCount(), 0);
}

TEST(ParticleEmitter, ASeededRunRepeatsExactlyAndResetReplaysIt) {
    ParticleEmitter a(burst()), b(burst());
    run(a, 20, {5, 5});
    run(b, 20, {5, 5});
    // This must stop the test on failure, because the loop below indexes b by the size of a.
    ASSERT_EQ(a.particleCount(), b.particleCount());
    std::vector<Vec2> first;
    for (size_t i = 0; i < a.particles().size(); ++i) {
        // Exact equality is intended: the same seed and the same steps must give identical floats.
        EXPECT_EQ(a.particles()[i].pos, b.particles()[i].pos);
        first.push_back(a.particles()[i].pos);
    }
    a.reset();
    EXPECT_EQ(a.particleCount(), 0);
    EXPECT_FLOAT_EQ(a.elapsed(), 0.f);
    run(a, 20, {5, 5});
    ASSERT_EQ(static_cast<size_t>(a.particleCount()), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(a.particles()[i].pos, first[i]);

    ParticleEmitter other(burst(), 12345);
    run(other, 20, {5, 5});
    EXPECT_NE(other.particles().front().pos, first.front());
}

TEST(ParticleEmitter, GravityBendsThePathAndColourSizeAndSpinEaseToTheirEnds) {
    ParticleConfig c = burst();
    // A pool of one keeps the same particle at index 0 throughout the run.
    c.maxParticles = 1;
    c.angleVariance = 0.f;
    c.gravity = {0.f, -400.f};
    c.finishSize = 2.f;
    c.finishSpin = 90.f;
    ParticleEmitter e(c);
    e.update(kFrame, {40, 50});
    ASSERT_EQ(e.particleCount(), 1);
    // Taken as a copy, since later updates change the emitter's own particles.
    const Particle born = e.particles()[0];
    EXPECT_EQ(born.origin, (Vec2{40, 50}));
    EXPECT_GT(born.velocity.y, 0.f);

    // No origin is passed, so the emitter jumps to zero while the particle must keep its birth
    // origin. About 0.5 s on, size has gone from 6 towards 2, giving 4, and spin from 0 towards
    // 90, giving 45.
    run(e, 29);  // half its life
    const Particle& p = e.particles()[0];
    EXPECT_LT(p.velocity.y, 0.f);  // 100 up minus 400 * 0.5 down
    EXPECT_NEAR(p.velocity.x, 0.f, 1e-3f);
    EXPECT_NEAR(p.color.r, 0.5f, 0.05f);
    EXPECT_NEAR(p.color.b, 0.5f, 0.05f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.05f);
    EXPECT_NEAR(p.size, 4.f, 0.2f);
    EXPECT_NEAR(p.rotation, 45.f, 2.f);
    EXPECT_EQ(p.origin, (Vec2{40, 50}));  // born there, wherever the emitter went since
}

TEST(ParticleEmitter, EachKindOfAccelerationTurnsTheSpeedAndNoneKeepsItExactly) {
    struct Case {
        const char* name;
        Vec2 gravity;
        float radial, tangential;
    };
    const Case cases[] = {
        {"gravity", {0.f, -50.f}, 0.f, 0.f},
        {"radial", {}, 80.f, 0.f},
        {"tangential", {}, 0.f, 80.f},
        {"none", {}, 0.f, 0.f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ParticleConfig c = burst();
        c.maxParticles = 1;
        c.angleVariance = 0.f;
        c.sourcePositionVariance = {10.f, 10.f};  // off the emitter, so radial has a direction
        c.gravity = k.gravity;
        c.radialAcceleration = k.radial;
        c.tangentialAcceleration = k.tangential;
        ParticleEmitter e(c);
        run(e, 1);
        ASSERT_EQ(e.particleCount(), 1);
        const Vec2 v0 = e.particles()[0].velocity;
        const Vec2 p0 = e.particles()[0].pos;
        run(e, 10);
        const Particle& p = e.particles()[0];
        if (k.radial == 0.f && k.tangential == 0.f && k.gravity == Vec2{}) {
            EXPECT_EQ(p.velocity, v0);
            // 100 units a second for ten frames is about 16.7 units; the tolerance covers rounding
            // over ten additions.
            EXPECT_NEAR(p.pos.x, p0.x + v0.x * 10 * kFrame, 1e-3f);
            EXPECT_NEAR(p.pos.y, p0.y + v0.y * 10 * kFrame, 1e-3f);
        } else {
            // Even the weakest case, gravity of 50 over ten frames, changes the velocity by about
            // 8.3.
            EXPECT_GT((p.velocity - v0).length(), 1.f);
        }
    }
}

TEST(ParticleEmitter, TheDeadGoAndTheLivingKeepTheirOrderOfBirth) {
    ParticleConfig c = burst();
    c.duration = -1.f;
    c.life = 0.5f;
    c.lifeVariance = 0.4f;  // lives of 0.1 to 0.9 s, so deaths fall between the living
    c.maxParticles = 40;
    ParticleEmitter e(c);
    int deaths = 0;
    for (int frame = 0; frame < 90; ++frame) {
        const int before = e.particleCount();
        e.update(kFrame, {static_cast<float>(frame), 0.f});  // origin.x: the frame of birth
        const std::vector<Particle>& living = e.particles();
        for (size_t i = 0; i < living.size(); ++i) {
            EXPECT_GT(living[i].timeToLive, 0.f);
            if (i > 0) {
                // Equal origins are allowed because several particles can be born in one frame.
                EXPECT_LE(living[i - 1].origin.x, living[i].origin.x) << "frame " << frame;
            }
        }
        const auto bornNow = std::count_if(living.begin(), living.end(), [&](const Particle& p) {
            return p.origin.x == static_cast<float>(frame);
        });
        // With 30 before, 2 born and 31 now living, one has died.
        deaths += before + static_cast<int>(bornNow) - static_cast<int>(living.size());
    }
    // Without a fair number of deaths, the order check would prove nothing about removal.
    EXPECT_GT(deaths, 10);
}

TEST(ParticleEmitter, NegativeFinishSizeKeepsTheStartSize) {
    ParticleConfig c = burst();
    c.startSizeVariance = 3.f;
    c.finishSize = -1.f;
    ParticleEmitter e(c);
    run(e, 5);
    ASSERT_GT(e.particleCount(), 0);
    // The variance makes start sizes differ, so the particle is compared with its own earlier
    // size.
    const float size = e.particles()[0].size;
    run(e, 20);
    EXPECT_FLOAT_EQ(e.particles()[0].size, size);
}

TEST(ParticleEmitter, RadiusEmitterCirclesInwardsFromMaxToMinRadius) {
    ParticleConfig c = burst();
    c.emitterType = EmitterType::Radius;
    c.maxParticles = 1;
    c.maxRadius = 50.f;
    c.minRadius = 10.f;
    c.rotatePerSecond = 180.f;
    c.angleVariance = 0.f;
    ParticleEmitter e(c);
    e.update(kFrame, {});
    ASSERT_EQ(e.particleCount(), 1);
    // One frame may already have closed the radius by 40 / 60, about 0.67.
    EXPECT_NEAR(e.particles()[0].pos.length(), 50.f, 1.f);
    run(e, 29);
    const Particle& p = e.particles()[0];
    // Halfway from 50 to 10 is 30.
    EXPECT_NEAR(p.pos.length(), 30.f, 1.5f);
    // Started straight up (90 degrees) and turned 90 more: now on the left.
    EXPECT_LT(p.pos.x, -25.f);
    EXPECT_NEAR(p.pos.y, 0.f, 3.f);
}

// Colours step in all four channels at once; each channel must come out bit for bit as
// std::clamp(c + d * dt, 0, 1), or pictures drift from what the scalar step drew.
TEST(ParticleEmitter, AColourStepClampsEachChannelBitForBitAsStdClampDoes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float c, d, dt;
    };
    const Case cases[] = {
        {"inside", 0.5f, -0.3f, kFrame},       {"past one", 0.99f, 2.f, kFrame},
        {"below zero", 0.01f, -2.f, kFrame},   {"exactly one", 1.f, 0.f, kFrame},
        {"negative zero", -0.f, -0.f, kFrame}, {"positive zero", 0.f, -0.f, kFrame},
        {"not a number", nan, 1.f, kFrame},    {"rounding", 0.1f, 0.7f, 0.3f},
        {"huge", 3e38f, 3e38f, 10.f},          {"tiny below", 1e-30f, -1e-8f, kFrame},
    };
    for (const Case& k : cases) {
        // One case in each channel in turn, the others harmless, so a lane mix-up shows too.
        for (int lane = 0; lane < 4; ++lane) {
            float color[4] = {0.25f, 0.25f, 0.25f, 0.25f};
            float delta[4] = {0.f, 0.f, 0.f, 0.f};
            color[lane] = k.c;
            delta[lane] = k.d;
            const Color4F got =
                ParticleEmitter::stepColor({color[0], color[1], color[2], color[3]},
                                           {delta[0], delta[1], delta[2], delta[3]}, k.dt);
            const float channels[4] = {got.r, got.g, got.b, got.a};
            for (int i = 0; i < 4; ++i) {
                // For a NaN both comparisons in std::clamp are false, so the NaN comes back; the
                // huge case overflows to infinity and becomes 1.
                const float want = std::clamp(color[i] + delta[i] * k.dt, 0.f, 1.f);
                // Comparing bits tells -0 from +0 and lets a NaN match itself, neither of which
                // float equality does.
                EXPECT_EQ(std::bit_cast<uint32_t>(channels[i]), std::bit_cast<uint32_t>(want))
                    << k.what << ", case in channel " << lane << ", channel " << i;
            }
        }
    }
}

}  // namespace
}  // namespace eng
