#include "engine/render/ParticleConfig.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace eng {

namespace {

// Far above anything the game's effects need; guards the particle pool against a corrupt count.
constexpr int kMaxParticlesLimit = 20000;

struct PlistDeleter {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};

// Reads numeric keys and remembers the first problem so parse() reports one clear reason.
class Reader {
  public:
    explicit Reader(plist_t dict) : dict_(dict) {}

    bool has(const char* key) const { return plist_dict_get_item(dict_, key) != nullptr; }

    void number(const char* key, float& out) {
        plist_t node = plist_dict_get_item(dict_, key);
        if (!node || !error_.empty())
            return;
        double value = 0;
        switch (plist_get_node_type(node)) {
            case PLIST_REAL:
                plist_get_real_val(node, &value);
                break;
            case PLIST_UINT: {
                uint64_t raw = 0;
                plist_get_uint_val(node, &raw);
                // Negative integers (-1 for "for ever") are stored two's-complement.
                value = static_cast<double>(static_cast<int64_t>(raw));
                break;
            }
            case PLIST_BOOLEAN: {
                uint8_t b = 0;
                plist_get_bool_val(node, &b);
                value = b ? 1 : 0;
                break;
            }
            default:
                error_ = std::string("\"") + key + "\" is not a number";
                return;
        }
        if (!std::isfinite(value) || std::fabs(value) > 1e9) {
            error_ = std::string("\"") + key + "\" is out of range";
            return;
        }
        out = static_cast<float>(value);
    }

    void text(const char* key, std::string& out) {
        plist_t node = plist_dict_get_item(dict_, key);
        if (!node || !error_.empty())
            return;
        if (plist_get_node_type(node) != PLIST_STRING) {
            error_ = std::string("\"") + key + "\" is not a string";
            return;
        }
        char* s = nullptr;
        plist_get_string_val(node, &s);
        out = s ? s : "";
        free(s);
    }

    void colour(const char* prefix, Color4F& out) {
        const std::string p(prefix);
        number((p + "Red").c_str(), out.r);
        number((p + "Green").c_str(), out.g);
        number((p + "Blue").c_str(), out.b);
        number((p + "Alpha").c_str(), out.a);
    }

    const std::string& error() const { return error_; }
    void fail(std::string reason) {
        if (error_.empty())
            error_ = std::move(reason);
    }

  private:
    plist_t dict_;
    std::string error_;
};

}  // namespace

float ParticleConfig::emissionRate() const {
    return life > 0.f ? static_cast<float>(maxParticles) / life : 0.f;
}

bool ParticleConfig::parse(const uint8_t* data, size_t size, ParticleConfig& out,
                           std::string& error) {
    if (!data || size == 0 || size > std::numeric_limits<uint32_t>::max()) {
        error = "empty file";
        return false;
    }
    plist_t rootRaw = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), &rootRaw);
    std::unique_ptr<void, PlistDeleter> root(rootRaw);
    if (!rootRaw) {
        error = "not a property list";
        return false;
    }
    if (plist_get_node_type(rootRaw) != PLIST_DICT) {
        error = "root is not a dictionary";
        return false;
    }

    Reader r(rootRaw);
    if (!r.has("maxParticles"))
        r.fail("missing \"maxParticles\"");
    if (!r.has("particleLifespan"))
        r.fail("missing \"particleLifespan\"");

    ParticleConfig c;
    float maxParticles = 0, emitter = 0, blendSrc = 770, blendDst = 771;
    r.number("maxParticles", maxParticles);
    r.number("duration", c.duration);
    r.number("emitterType", emitter);
    r.number("particleLifespan", c.life);
    r.number("particleLifespanVariance", c.lifeVariance);
    r.number("startParticleSize", c.startSize);
    r.number("startParticleSizeVariance", c.startSizeVariance);
    r.number("finishParticleSize", c.finishSize);
    r.number("finishParticleSizeVariance", c.finishSizeVariance);
    r.number("angle", c.angle);
    r.number("angleVariance", c.angleVariance);
    r.number("speed", c.speed);
    r.number("speedVariance", c.speedVariance);
    r.number("gravityx", c.gravity.x);
    r.number("gravityy", c.gravity.y);
    r.number("radialAcceleration", c.radialAcceleration);
    r.number("radialAccelVariance", c.radialAccelVariance);
    r.number("tangentialAcceleration", c.tangentialAcceleration);
    r.number("tangentialAccelVariance", c.tangentialAccelVariance);
    r.number("sourcePositionx", c.sourcePosition.x);
    r.number("sourcePositiony", c.sourcePosition.y);
    r.number("sourcePositionVariancex", c.sourcePositionVariance.x);
    r.number("sourcePositionVariancey", c.sourcePositionVariance.y);
    r.colour("startColor", c.startColor);
    r.colour("startColorVariance", c.startColorVariance);
    r.colour("finishColor", c.finishColor);
    r.colour("finishColorVariance", c.finishColorVariance);
    r.number("rotationStart", c.startSpin);
    r.number("rotationStartVariance", c.startSpinVariance);
    r.number("rotationEnd", c.finishSpin);
    r.number("rotationEndVariance", c.finishSpinVariance);
    r.number("maxRadius", c.maxRadius);
    r.number("maxRadiusVariance", c.maxRadiusVariance);
    r.number("minRadius", c.minRadius);
    r.number("rotatePerSecond", c.rotatePerSecond);
    r.number("rotatePerSecondVariance", c.rotatePerSecondVariance);
    r.number("blendFuncSource", blendSrc);
    r.number("blendFuncDestination", blendDst);
    r.text("textureFileName", c.textureFileName);
    r.text("textureImageData", c.textureImageData);

    if (r.error().empty()) {
        if (maxParticles < 1 || maxParticles > kMaxParticlesLimit) {
            r.fail("\"maxParticles\" must be 1.." + std::to_string(kMaxParticlesLimit));
        } else if (c.life < 0) {
            r.fail("\"particleLifespan\" is negative");
        } else if (emitter != 0 && emitter != 1) {
            r.fail("\"emitterType\" must be 0 (gravity) or 1 (radius)");
        }
    }
    if (!r.error().empty()) {
        error = r.error();
        return false;
    }
    c.maxParticles = static_cast<int>(maxParticles);
    c.emitterType = emitter == 1 ? EmitterType::Radius : EmitterType::Gravity;
    c.blendSource = static_cast<int>(blendSrc);
    c.blendDestination = static_cast<int>(blendDst);
    out = std::move(c);
    return true;
}

}  // namespace eng
