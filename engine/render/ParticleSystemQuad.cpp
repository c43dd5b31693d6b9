/*
 * Wraps a ParticleEmitter in a scene node and turns its particles into triangles. The factories
 * obtain a definition and picture, through the cache when there is one, and fall back to a
 * stopped, empty system on failure. Each update() passes the node's current position to the
 * emitter as the birth place of new particles; draw() later uses those recorded places to rebuild
 * the quads and sends them in a single call, so one texture and blend mode serve the whole effect.
 */
#include "engine/render/ParticleSystemQuad.h"

#include <cmath>
#include <numbers>

#include "engine/base/Services.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleCache.h"

namespace eng {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    if (ParticleCache* cache = services().particles) {
        if (const ParticleConfig* config = cache->config(plistFile)) {
            return createNode<ParticleSystemQuad>(*config, nextSeed(), cache->texture(plistFile));
        }
        return createEmpty();
    }
    std::string error;
    std::optional<ParticleConfig> config = ParticleCache::load(services().assets, plistFile, error);
    if (!config) {
        ParticleCache::reportUnusable(plistFile, error);
        return createEmpty();
    }
    Texture2D* texture =
        ParticleCache::loadTexture(services().textures, services().assets, plistFile, *config);
    return createNode<ParticleSystemQuad>(*config, nextSeed(), texture);
}

ParticleSystemQuad* ParticleSystemQuad::createEmpty() {
    ParticleSystemQuad* empty =
        createNode<ParticleSystemQuad>(ParticleConfig{}, nextSeed(), nullptr);
    // The default config has maxParticles 0, so it emits nothing even after resetSystem().
    // Stopping it makes isActive() false, which lets auto-removal take it at its next update.
    empty->stopSystem();
    return empty;
}

ParticleSystemQuad* ParticleSystemQuad::createWithConfig(const ParticleConfig& config,
                                                         Texture2D* texture) {
    return createNode<ParticleSystemQuad>(config, nextSeed(), texture);
}

uint32_t ParticleSystemQuad::nextSeed() {
    Random* random = services().random;
    return random ? random->next() : ParticleEmitter::kDefaultSeed;
}

ParticleSystemQuad::ParticleSystemQuad(const ParticleConfig& config, uint32_t seed,
                                       Texture2D* texture)
    : emitter_(config, seed), texture_(texture), blendAdditive_(config.additive()) {}

bool ParticleSystemQuad::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0.5f, 0.5f});
    scheduleUpdate();
    return true;
}

void ParticleSystemQuad::update(float dt) {
    emitter_.update(dt, getPosition());
    // An endless effect stays active until stopSystem(), so it is not removed before that. Removal
    // comes last because the parent may hold the final reference to this node.
    if (autoRemoveOnFinish_ && !emitter_.isActive() && emitter_.particleCount() == 0 &&
        getParent()) {
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystemQuad::draw(RenderDevice& device, const Affine& nodeToWorld,
                              uint8_t displayedOpacity) {
    const std::vector<Particle>& particles = emitter_.particles();
    if (particles.empty() || displayedOpacity == 0)
        return;
    // Particles record where the emitter stood in the parent's space when they were born; the
    // inverse transform turns that back into this node's space, so moving the node later does
    // not drag them along.
    const Affine parentToNode = getNodeToParentTransform().inverse();
    const Color3B tint = getDisplayedColor();
    const float opacity = displayedOpacity / 255.f;
    constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

    vertices_.clear();
    indices_.clear();
    for (const Particle& p : particles) {
        const float half = p.size / 2.f;
        if (half <= 0.f)
            continue;
        // A particle born at (100, 50) whose node has since moved to (130, 50), unscaled,
        // unrotated and with no anchor offset, gets its origin at (-30, 0) here. p.pos is added
        // untransformed, so the offset follows the node's present scale and rotation.
        const Vec2 centre = p.pos + parentToNode.apply(p.origin);
        // Clockwise rotation, as node rotations are.
        const float r = -p.rotation * kDegToRad;
        // Half-edge vectors of the quad: size 10 with rotation 90 gives ax = (0, -5) and ay = (5,
        // 0).
        const Vec2 ax = Vec2{std::cos(r), std::sin(r)} * half;
        const Vec2 ay{-ax.y, ax.x};
        auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.f)); };
        // to8 does not clamp; it relies on the emitter keeping colours within 0..1. Opacity scales
        // alpha alone, leaving the colour channels unmultiplied.
        const Color4B colour{to8(p.color.r * tint.r / 255.f), to8(p.color.g * tint.g / 255.f),
                             to8(p.color.b * tint.b / 255.f), to8(p.color.a * opacity)};
        // Taken from the vertex count, not the particle's position in the list, because particles
        // of zero size are skipped. The second quad drawn has base 4 and indices 4, 5, 6, 4, 6, 7.
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back({nodeToWorld.apply(centre - ax - ay), colour, 0.f, 1.f});
        vertices_.push_back({nodeToWorld.apply(centre + ax - ay), colour, 1.f, 1.f});
        vertices_.push_back({nodeToWorld.apply(centre + ax + ay), colour, 1.f, 0.f});
        vertices_.push_back({nodeToWorld.apply(centre - ax + ay), colour, 0.f, 0.f});
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    }
    if (vertices_.empty())
        return;
    device.drawTriangles(texture_ ? texture_->getDeviceTexture() : nullptr, vertices_.data(),
                         static_cast<int>(vertices_.size()), indices_.data(),
                         static_cast<int>(indices_.size()),
                         blendAdditive_ ? BlendMode::Additive : BlendMode::Alpha);
}

}  // namespace eng
