// The particle-definition reader on any bytes, and the embedded picture of what it accepts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/ParticleConfig.h"
#include "fuzz/FuzzSupport.h"

// Every input must end in one of two ways: refused with a reason, or accepted and within the
// limits checked below.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    eng::ParticleConfig config;
    std::string error;
    if (!eng::ParticleConfig::parse(data, size, config, error)) {
        fuzz::require(!error.empty(), "a refused definition says why");
        return 0;
    }
    // Reached only by accepted definitions, since a refusal has already returned.
    fuzz::require(config.maxParticles <= eng::ParticleConfig::kMaxParticles,
                  "the particle count is within its limit");
    (void)config.emissionRate();
    // The picture is decoded apart from the parse, so an accepted definition may still have its
    // picture refused, provided why is filled.
    if (!config.textureImageData.empty()) {
        std::string why;
        const auto picture = eng::ParticleConfig::decodeImageData(config.textureImageData, why);
        fuzz::require(
            picture ? picture->size() <= eng::ParticleConfig::kMaxImageBytes : !why.empty(),
            "an embedded picture is within its limit or refused with a reason");
    }
    return 0;
}
