#pragma once
// A particle effect read from a particle property list, drawn as one textured quad per particle.
// It is stepped by its node's scheduler, so it runs on game time and pauses with its node.
// Particles stay where they were born when the node moves afterwards.
//
// Randomness: each system owns a small generator seeded with one draw from services().random
// at creation (a fixed seed when there is none), so a seeded run shows the same particles.
// The picture is the file named in the definition (relative to the definition's folder), else
// the image embedded in it; with neither, particles are drawn as flat squares. A definition
// that cannot be read logs one line and gives a system that never emits. With a particle cache
// in services() each file is read and reported once; without one, at every creation.

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/device/RenderDevice.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Texture2D.h"

namespace eng {

class ParticleSystemQuad : public Node {
  public:
    /// An autoreleased system of the definition `plistFile` (an asset name), already emitting.
    /// Never null: a missing or malformed file gives a system with no particles.
    static ParticleSystemQuad* create(const std::string& plistFile);
    /// An autoreleased system of `config`, with `texture` (retained; may be null).
    static ParticleSystemQuad* createWithConfig(const ParticleConfig& config,
                                                Texture2D* texture = nullptr);

    /// When on, a system that has stopped emitting removes itself (with clean-up) from its
    /// parent once its last particle has died. Off by default.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    /// See setAutoRemoveOnFinish.
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    /// Additive blending (glow) instead of normal alpha; the definition's choice by default.
    void setBlendAdditive(bool additive) { blendAdditive_ = additive; }
    /// See setBlendAdditive.
    bool isBlendAdditive() const { return blendAdditive_; }

    /// Stops emitting; living particles play out their lives.
    void stopSystem() { emitter_.stop(); }
    /// Clears every particle and starts emitting from the beginning of the duration.
    void resetSystem() { emitter_.reset(); }
    /// True while emitting (not stopped, and a finite duration not yet over).
    bool isActive() const { return emitter_.isActive(); }
    /// Number of living particles.
    int getParticleCount() const { return emitter_.particleCount(); }
    /// Pool size from the definition.
    int getTotalParticles() const { return emitter_.config().maxParticles; }
    /// Seconds of emission; -1 for ever.
    float getDuration() const { return emitter_.config().duration; }
    /// The living particles, positions relative to the emitter when each was born.
    const std::vector<Particle>& getParticles() const { return emitter_.particles(); }
    /// The picture drawn for each particle, or null for flat squares.
    Texture2D* getTexture() const { return texture_.get(); }

    bool init() override;
    /// Steps the simulation by `dt` seconds of game time (called by the scheduler).
    void update(float dt) override;
    void draw(RenderDevice& device, const Affine& nodeToWorld, uint8_t displayedOpacity) override;

  protected:
    ParticleSystemQuad(const ParticleConfig& config, uint32_t seed, Texture2D* texture);

  private:
    template <class T, class... A>
    friend T* createNode(A&&... args);

    static uint32_t nextSeed();
    // The stand-in for a definition that cannot be used: a stopped system with no particles.
    static ParticleSystemQuad* createEmpty();

    ParticleEmitter emitter_;
    RefPtr<Texture2D> texture_;
    bool blendAdditive_ = false;
    bool autoRemoveOnFinish_ = false;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
