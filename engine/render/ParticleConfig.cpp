/*
 * Turns a property list into a checked ParticleConfig and unpacks the image such a list may embed.
 * parse() pulls the values through a Reader, which holds on to the first error and ignores later
 * reads, so the long run of keys needs no check after each one. Ranges are tested once all keys
 * are read, and the caller's object is written only on success. decodeImageData() is a separate
 * step for the text in textureImageData: base64 first, then inflating if the bytes start with a
 * gzip or zlib header.
 */
#include "engine/render/ParticleConfig.h"

#include <plist/plist.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/PropertyList.h"

namespace eng {

namespace {

// Gives the 6-bit value of a base64 character, or -1 for one outside the alphabet. '=' and white
// space are dealt with by decodeBase64() before it calls this.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Gathers 6 bits per character and writes three bytes for every four characters: "TWFu" is 19, 22,
// 5, 46 and becomes "Man". Missing '=' at the end is accepted, but a data character after '=' is
// an error. On failure `out` may already hold part of the result.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;  // property-list editors wrap long values
        if (c == '=') {
            padding = true;
            continue;
        }
        const int v = base64Value(c);
        if (v < 0 || padding)
            return false;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<uint8_t>(bits >> 16));
            out.push_back(static_cast<uint8_t>(bits >> 8));
            out.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // One leftover character carries 6 bits, too few for a byte, so the text was cut short.
    if (count == 1)
        return false;
    // Two characters hold 12 bits: the top 8 are the byte and the low 4 are filler. "TQ==" gives
    // 1232, and 1232 >> 4 is 77, "M".
    if (count == 2)
        out.push_back(static_cast<uint8_t>(bits >> 4));
    // Three characters hold 18 bits: two bytes and 2 bits of filler, hence the shifts by 10 and 2.
    if (count == 3) {
        out.push_back(static_cast<uint8_t>(bits >> 10));
        out.push_back(static_cast<uint8_t>(bits >> 2));
    }
    return true;
}

enum class Inflated { Ok, Damaged, TooLarge };

// Inflates through a fixed buffer because the final size is not known beforehand. Only reaching
// the stream's own end marker counts as Ok; bytes after that marker are ignored.
Inflated inflateAny(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream zs{};
    // 15 + 32: accept both gzip and zlib headers.
    if (inflateInit2(&zs, 15 + 32) != Z_OK)
        return Inflated::Damaged;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        // avail_out is the space left over, so the difference is what this pass produced.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        // Tested after each chunk, so a small input that expands enormously is stopped at most
        // 16384 bytes past the limit. Exactly kMaxImageBytes still passes.
        if (out.size() > ParticleConfig::kMaxImageBytes) {
            inflateEnd(&zs);
            return Inflated::TooLarge;
        }
        // Spare room in the buffer shows that inflate() had no more to give. With a full buffer
        // there may be output pending, so the loop goes round again.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? Inflated::Ok : Inflated::Damaged;
}

// Reads numeric keys and remembers the first problem so parse() reports one clear reason.
class Reader {
  public:
    // Borrows the dictionary without owning it, so the tree must outlive the Reader.
    explicit Reader(plist_t dict) : dict_(dict) {}

    bool has(const char* key) const { return plist_dict_get_item(dict_, key) != nullptr; }

    // Writes `out` only for a present and valid value; for a missing key the default already in
    // `out` stands. After the first error it does nothing, which keeps that error as the one
    // reported.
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
        // The bound also keeps later casts to int in range, since 1e9 is below the int limit of
        // about 2.1e9. Infinity and NaN are refused first.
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
        // The library allocates the string for the caller, so it is copied and then freed here.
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
    // Keeps an earlier reason, so the order of the calls decides which problem is reported.
    void fail(std::string reason) {
        if (error_.empty())
            error_ = std::move(reason);
    }

  private:
    plist_t dict_;
    std::string error_;
};

}  // namespace

// Returns bytes without a compression header as they are, so a plain PNG in base64 works too.
// Whether the result is a picture is left to the image decoder.
std::optional<std::vector<uint8_t>> ParticleConfig::decodeImageData(const std::string& base64,
                                                                    std::string& error) {
    std::vector<uint8_t> raw;
    if (!decodeBase64(base64, raw) || raw.empty()) {
        error = "embedded image is not base64";
        return std::nullopt;
    }
    const bool gzip = raw.size() >= 2 && raw[0] == 0x1f && raw[1] == 0x8b;
    // A zlib header has 8 in the low four bits of its first byte, and its first two bytes, read as
    // one number, divide by 31: 0x78 0x9c is 30876 = 31 * 996. A PNG starts with 0x89, whose low
    // bits are 9, so it is not mistaken for zlib.
    const bool zlib = raw.size() >= 2 && (raw[0] & 0x0f) == 8 && ((raw[0] << 8) | raw[1]) % 31 == 0;
    if (!gzip && !zlib)
        return raw;
    std::vector<uint8_t> inflated;
    switch (inflateAny(raw, inflated)) {
        case Inflated::Ok:
            break;
        case Inflated::TooLarge:
            error = "embedded image inflates past " +
                    std::to_string(ParticleConfig::kMaxImageBytes >> 20) + " MB";
            return std::nullopt;
        case Inflated::Damaged:
            error = "embedded image is damaged (cannot inflate)";
            return std::nullopt;
    }
    return inflated;
}

// Spreads the full count over one lifetime: 100 particles living 2 seconds give 50 per second. A
// life of 0 gives 0 instead of a division by zero.
float ParticleConfig::emissionRate() const {
    return life > 0.f ? static_cast<float>(maxParticles) / life : 0.f;
}

bool ParticleConfig::parse(const uint8_t* data, size_t size, ParticleConfig& out,
                           std::string& error) {
    if (!data || size == 0) {
        error = "empty file";
        return false;
    }
    PropertyList::Ptr root = PropertyList::parse({data, size}, error);
    if (!root)
        return false;
    plist_t rootRaw = root.get();
    if (plist_get_node_type(rootRaw) != PLIST_DICT) {
        error = "root is not a dictionary";
        return false;
    }

    // The two required keys are tested before any read, so a missing one is reported ahead of a
    // bad value elsewhere.
    Reader r(rootRaw);
    if (!r.has("maxParticles"))
        r.fail("missing \"maxParticles\"");
    if (!r.has("particleLifespan"))
        r.fail("missing \"particleLifespan\"");

    ParticleConfig c;
    // These are read as floats because number() takes nothing else, and converted once checked.
    // The initial values apply when a key is absent.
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

    // The range tests run only after clean reads; otherwise a default left by a failed read could
    // be judged in place of the file's value.
    if (r.error().empty()) {
        if (maxParticles < 1 || maxParticles > kMaxParticles) {
            r.fail("\"maxParticles\" must be 1.." + std::to_string(kMaxParticles));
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
    // Drops a fraction, so 1.5 becomes 1; the test above guarantees at least 1.
    c.maxParticles = static_cast<int>(maxParticles);
    c.emitterType = emitter == 1 ? EmitterType::Radius : EmitterType::Gravity;
    c.blendSource = static_cast<int>(blendSrc);
    c.blendDestination = static_cast<int>(blendDst);
    // The only write to `out`, so a failed parse leaves the caller's object as it was.
    out = std::move(c);
    return true;
}

}  // namespace eng
