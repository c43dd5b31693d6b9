/*
 * Generates particle effects as XML property lists, together with the two small white textures
 * they use. The textures are painted first and each is encoded once, because every definition
 * carries a copy of its texture's data as well as the file name. A table of effect settings is
 * then serialized one entry at a time, with unset fields falling back to the defaults in the
 * settings struct. Failed writes are remembered while the remaining files are still attempted.
 */
#include "Particles.h"

#include <plist/plist.h>

#include <cmath>
#include <map>

#include "Encoding.h"
#include "Palette.h"
#include "Picture.h"
#include "game/services/AssetNames.h"

namespace assetgen {

namespace {

// One effect's settings in the particle-file vocabulary; lengths in design points, times in
// seconds, angles in degrees (90 = up), colours 0..1.
struct Effect {
    // Both names are borrowed pointers, so the strings behind them must outlive the effect.
    const char* file = "";
    const char* texture = "";
    int maxParticles = 1;
    double duration = -1;  // -1: runs until removed
    // A variance is the spread on either side of its base value: a life of 0.45 with variance 0.15
    // gives particles lasting 0.30 to 0.60 seconds.
    double life = 1, lifeVariance = 0;
    double startSize = 10, startSizeVariance = 0, finishSize = 10, finishSizeVariance = 0;
    // A variance of 180 covers the full circle, which makes the base angle irrelevant; the two
    // bursts below rely on that.
    double angle = 90, angleVariance = 0;
    double speed = 0, speedVariance = 0;
    double gravityX = 0, gravityY = 0;
    double radialAccel = 0, tangentialAccel = 0;
    double sourceVarianceX = 0, sourceVarianceY = 0;
    Rgb startColor{1, 1, 1};
    double startAlpha = 1;
    // Ordered red, green, blue, alpha, the order in which setColour names the channels.
    double startColorVariance[4] = {0, 0, 0, 0};
    // White unless set: the shop twinkles leave it alone and so pale from gold to white over their
    // life.
    Rgb finishColor{1, 1, 1};
    // None of the effects below sets this, so they all fade to nothing; raising the default would
    // make their particles vanish abruptly at the end of life.
    double finishAlpha = 0;
    double finishColorVariance[4] = {0, 0, 0, 0};
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    bool additive = false;
};

// A soft round glow: bright core fading to nothing.
Picture softDot() {
    return paintPicture("particle_dot.png", 64, 64, [](cairo_t* cr) {
        // The gradient ends at radius 31 around the centre 32, so the glow reaches zero just
        // inside the 64-pixel edge and shows no square outline.
        cairo_pattern_t* p = cairo_pattern_create_radial(32, 32, 0, 32, 32, 31);
        cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 1.0);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.75);
        // Cairo extends the last stop outwards, so its zero alpha also keeps the corners
        // transparent.
        cairo_pattern_add_color_stop_rgba(p, 1.0, 1, 1, 1, 0.0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        // The context holds its own reference to the pattern, so this only drops ours.
        cairo_pattern_destroy(p);
    });
}

// A four-pointed twinkle for celebrations and the shop.
Picture sparkle() {
    return paintPicture("particle_star.png", 64, 64, [](cairo_t* cr) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(32, 32, 0, 32, 32, 30);
        cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(glow, 0.25, 1, 1, 1, 0.25);
        cairo_pattern_add_color_stop_rgba(glow, 1.0, 1, 1, 1, 0.0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        // The opaque star goes on after the glow, which then shows only around its points.
        starPath(cr, 32, 32, 30, 5, 4);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    });
}

void setReal(plist_t dict, const char* key, double v) {
    // The dictionary takes over the new node, so freeing the root later releases every value set
    // here.
    plist_dict_set_item(dict, key, plist_new_real(v));
}

void setColour(plist_t dict, const std::string& prefix, const double c[4]) {
    // The order must match the channel arrays; the prefix "startColor" gives the keys
    // startColorRed to startColorAlpha.
    static const char* const kParts[] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        setReal(dict, (prefix + kParts[i]).c_str(), c[i]);
    }
}

void setColour(plist_t dict, const std::string& prefix, Rgb c, double alpha) {
    const double channels[4] = {c.r, c.g, c.b, alpha};
    setColour(dict, prefix, channels);
}

// Builds the whole definition in a temporary plist and returns its XML. Keys without a matching
// setting, such as the radius ones, are written as fixed values, so each definition has the same
// set of keys.
std::string effectXml(const Effect& e, const std::string& textureData) {
    plist_t d = plist_new_dict();
    setReal(d, "angle", e.angle);
    setReal(d, "angleVariance", e.angleVariance);
    // Only the destination factor depends on the additive flag; the source factor below is the
    // same for both kinds.
    plist_dict_set_item(d, "blendFuncDestination", plist_new_uint(e.additive ? 1 : 771));
    plist_dict_set_item(d, "blendFuncSource", plist_new_uint(770));
    setReal(d, "duration", e.duration);
    plist_dict_set_item(d, "emitterType", plist_new_uint(0));
    setColour(d, "finishColor", e.finishColor, e.finishAlpha);
    setColour(d, "finishColorVariance", e.finishColorVariance);
    setReal(d, "finishParticleSize", e.finishSize);
    setReal(d, "finishParticleSizeVariance", e.finishSizeVariance);
    setReal(d, "gravityx", e.gravityX);
    setReal(d, "gravityy", e.gravityY);
    // The cast expects a count of zero or more, since a negative one would wrap to a huge unsigned
    // number.
    plist_dict_set_item(d, "maxParticles", plist_new_uint(static_cast<uint64_t>(e.maxParticles)));
    setReal(d, "maxRadius", 0);
    setReal(d, "maxRadiusVariance", 0);
    setReal(d, "minRadius", 0);
    setReal(d, "particleLifespan", e.life);
    setReal(d, "particleLifespanVariance", e.lifeVariance);
    setReal(d, "radialAccelVariance", 0);
    setReal(d, "radialAcceleration", e.radialAccel);
    setReal(d, "rotatePerSecond", 0);
    setReal(d, "rotatePerSecondVariance", 0);
    setReal(d, "rotationEnd", e.rotationEnd);
    setReal(d, "rotationEndVariance", e.rotationEndVariance);
    setReal(d, "rotationStart", e.rotationStart);
    setReal(d, "rotationStartVariance", e.rotationStartVariance);
    setReal(d, "sourcePositionVariancex", e.sourceVarianceX);
    setReal(d, "sourcePositionVariancey", e.sourceVarianceY);
    // The base position is fixed at zero, so an effect controls only how far its particles scatter
    // around the emitter.
    setReal(d, "sourcePositionx", 0);
    setReal(d, "sourcePositiony", 0);
    setReal(d, "speed", e.speed);
    setReal(d, "speedVariance", e.speedVariance);
    setColour(d, "startColor", e.startColor, e.startAlpha);
    setColour(d, "startColorVariance", e.startColorVariance);
    setReal(d, "startParticleSize", e.startSize);
    setReal(d, "startParticleSizeVariance", e.startSizeVariance);
    setReal(d, "tangentialAccelVariance", 0);
    setReal(d, "tangentialAcceleration", e.tangentialAccel);
    plist_dict_set_item(d, "textureFileName", plist_new_string(e.texture));
    plist_dict_set_item(d, "textureImageData", plist_new_string(textureData.c_str()));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(d, &xml, &length);
    // Copied by length before the library's buffer is released on the next line.
    std::string text(xml, length);
    plist_to_xml_free(xml);
    plist_free(d);
    return text;
}

}  // namespace

// By the rate rule below, the block puff emits about 60 x 0.2 / 0.45 = 27 particles and the
// all-clear burst about 360 x 0.35 / 1.3 = 97. Changing life or duration therefore also changes
// how dense a burst looks.
bool writeParticles(const std::string& outDir) {
    // Colours come from the shared palette so the effects sit in the same world as the art.
    // A burst emits maxParticles x duration / life particles (the rate is maxParticles / life).
    const Effect effects[] = {
        // Slow motes rising behind the board; the play scene shows it at scale 0.6 around
        // the upper half of the screen.
        {.file = AssetNames::kBackgroundParticles,
         .texture = "particle_dot.png",
         .maxParticles = 60,
         .duration = -1,
         .life = 9.0,
         .lifeVariance = 3.0,
         .startSize = 30,
         .startSizeVariance = 16,
         .finishSize = 12,
         .finishSizeVariance = 6,
         .angle = 90,
         .angleVariance = 25,
         .speed = 18,
         .speedVariance = 8,
         .sourceVarianceX = 300,
         .sourceVarianceY = 420,
         .startColor = palette::kSky,
         .startAlpha = 0.3,
         .startColorVariance = {0.1, 0.1, 0.1, 0.1},
         .finishColor = palette::kViolet},
        // A quick puff of chips where a block breaks.
        {.file = AssetNames::kBlockParticles,
         .texture = "particle_dot.png",
         .maxParticles = 60,
         .duration = 0.2,
         .life = 0.45,
         .lifeVariance = 0.15,
         .startSize = 30,
         .startSizeVariance = 10,
         .finishSize = 4,
         .finishSizeVariance = 2,
         .angle = 90,
         .angleVariance = 180,
         .speed = 240,
         .speedVariance = 90,
         .gravityY = -420,
         .sourceVarianceX = 18,
         .sourceVarianceY = 18,
         .startColor = hex(0xfff7e6),
         .startColorVariance = {0, 0.05, 0.1, 0},
         .finishColor = palette::kGold,
         .finishColorVariance = {0.1, 0.1, 0.1, 0}},
        // Confetti and stars bursting from the centre when the board is cleared.
        {.file = AssetNames::kAllClearParticles,
         .texture = "particle_star.png",
         .maxParticles = 360,
         .duration = 0.35,
         .life = 1.3,
         .lifeVariance = 0.4,
         .startSize = 44,
         .startSizeVariance = 20,
         .finishSize = 10,
         .finishSizeVariance = 8,
         .angle = 90,
         .angleVariance = 180,
         .speed = 380,
         .speedVariance = 150,
         .gravityY = -260,
         .sourceVarianceX = 30,
         .sourceVarianceY = 30,
         .startColor = hex(0xffd95a),
         .startColorVariance = {0.0, 0.3, 0.6, 0.0},
         .finishColor = hex(0xff80e6),
         .finishColorVariance = {0.2, 0.3, 0.3, 0},
         .rotationStartVariance = 180,
         .rotationEnd = 360,
         .rotationEndVariance = 180},
        // Gentle twinkles drifting through the shop.
        {.file = AssetNames::kItemParticles,
         .texture = "particle_star.png",
         .maxParticles = 40,
         .duration = -1,
         .life = 5.0,
         .lifeVariance = 2.0,
         .startSize = 22,
         .startSizeVariance = 12,
         .finishSize = 6,
         .finishSizeVariance = 4,
         .angle = 90,
         .angleVariance = 30,
         .speed = 22,
         .speedVariance = 10,
         .sourceVarianceX = 260,
         .sourceVarianceY = 460,
         .startColor = palette::kGold,
         .startAlpha = 0.55,
         .startColorVariance = {0.1, 0.2, 0.3, 0.2},
         .rotationStartVariance = 90,
         .rotationEnd = 90,
         .rotationEndVariance = 90},
    };

    // The keys serve both as output file names and as the names the effects use for their
    // textures.
    std::map<std::string, Picture> textures;
    textures.emplace("particle_dot.png", softDot());
    textures.emplace("particle_star.png", sparkle());
    std::map<std::string, std::string> embedded;
    bool ok = true;
    for (auto& [name, picture] : textures) {
        const Bytes png = pngBytes(picture.surface());
        // Compression comes before base64, which turns the binary result into text that can sit in
        // an XML string.
        embedded[name] = base64(gzip(png));
        // The write stands left of && so that it still runs after an earlier failure; the loop
        // below does the same.
        ok = writeFile(outDir + "/" + name, png) && ok;
    }
    for (const Effect& e : effects) {
        // Each effect's texture must be a key filled in above: operator[] would insert an empty
        // string for an unknown name, and the definition would go out without image data.
        ok = writeFile(outDir + "/" + e.file, effectXml(e, embedded[e.texture])) && ok;
    }
    return ok;
}

}  // namespace assetgen
