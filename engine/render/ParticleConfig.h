#pragma once
// The values of a particle property list, read once and then shared by the systems made from it.
// Lengths are design points, times seconds, angles degrees (0 = right, 90 = up), colours 0..1.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

enum class EmitterType { Gravity = 0, Radius = 1 };

struct ParticleConfig {
    /// Largest "maxParticles" accepted (a bigger count refuses the whole file). Five times the
    /// largest effect the game ships, it bounds the pool a damaged file can make a system
    /// reserve and the quads it can make each frame fill: 20000 screen-sized particles took
    /// 200 ms a frame in the software renderer.
    static constexpr int kMaxParticles = 2000;
    /// Largest embedded picture accepted once inflated, in bytes; it bounds what a damaged or
    /// hostile "textureImageData" can make us allocate.
    static constexpr size_t kMaxImageBytes = size_t{16} << 20;

    int maxParticles = 0;
    float duration = -1.f;  // seconds; negative means the emitter never stops by itself
    EmitterType emitterType = EmitterType::Gravity;

    float life = 0.f, lifeVariance = 0.f;
    float startSize = 0.f, startSizeVariance = 0.f;
    float finishSize = -1.f, finishSizeVariance = 0.f;  // negative finish size: keep the start size
    float angle = 0.f, angleVariance = 0.f;
    float startSpin = 0.f, startSpinVariance = 0.f;
    float finishSpin = 0.f, finishSpinVariance = 0.f;
    Vec2 sourcePosition, sourcePositionVariance;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};

    // Gravity emitter.
    float speed = 0.f, speedVariance = 0.f;
    Vec2 gravity;
    float radialAcceleration = 0.f, radialAccelVariance = 0.f;
    float tangentialAcceleration = 0.f, tangentialAccelVariance = 0.f;

    // Radius emitter.
    float maxRadius = 0.f, maxRadiusVariance = 0.f, minRadius = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVariance = 0.f;

    int blendSource = 770, blendDestination = 771;  // GL blend enums as the file stores them
    std::string textureFileName;
    std::string textureImageData;  // base64 of a gzip-compressed PNG; empty when absent

    /// Particles born per second: maxParticles / life (0 when life is 0).
    float emissionRate() const;
    /// True when the file asks for additive blending (destination factor GL_ONE).
    bool additive() const { return blendDestination == 1; }

    /// Parses a property list (XML or binary) from memory. Returns false and a one-line reason in
    /// `error` when the data is not a particle definition; `out` is left untouched then.
    static bool parse(const uint8_t* data, size_t size, ParticleConfig& out, std::string& error);
    /// The picture bytes of an embedded "textureImageData" value: base64, then inflated when
    /// gzip or zlib compressed (raw bytes pass through). Nothing, with a reason in `error`, when
    /// the value is not valid base64, the compressed data is damaged or it inflates past
    /// kMaxImageBytes.
    static std::optional<std::vector<uint8_t>> decodeImageData(const std::string& base64,
                                                               std::string& error);
};

}  // namespace eng
