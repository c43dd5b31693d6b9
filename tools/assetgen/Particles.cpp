#include "Particles.h"

#include <plist/plist.h>

#include <cmath>
#include <map>

#include "Encoding.h"
#include "Palette.h"
#include "Picture.h"

namespace assetgen {

namespace {

// One effect's settings in the particle-file vocabulary; lengths in design points, times in
// seconds, angles in degrees (90 = up), colours 0..1.
struct Effect {
    const char* file;
    const char* texture;
    int maxParticles;
    double duration;  // -1: runs until removed
    double life, lifeVariance;
    double startSize, startSizeVariance, finishSize, finishSizeVariance;
    double angle, angleVariance;
    double speed, speedVariance;
    double gravityX, gravityY;
    double radialAccel, tangentialAccel;
    double sourceVarianceX, sourceVarianceY;
    double startColor[4], startColorVariance[4];
    double finishColor[4], finishColorVariance[4];
    double rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance;
    bool additive;
};

// A soft round glow: bright core fading to nothing.
Picture softDot() {
    return paintPicture("particle_dot.png", 64, 64, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_radial(32, 32, 0, 32, 32, 31);
        cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 1.0);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.75);
        cairo_pattern_add_color_stop_rgba(p, 1.0, 1, 1, 1, 0.0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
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
        starPath(cr, 32, 32, 30, 5, 4);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    });
}

void setReal(plist_t dict, const char* key, double v) {
    plist_dict_set_item(dict, key, plist_new_real(v));
}

void setColour(plist_t dict, const std::string& prefix, const double c[4]) {
    static const char* const kParts[] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        setReal(dict, (prefix + kParts[i]).c_str(), c[i]);
    }
}

std::string effectXml(const Effect& e, const std::string& textureData) {
    plist_t d = plist_new_dict();
    setReal(d, "angle", e.angle);
    setReal(d, "angleVariance", e.angleVariance);
    plist_dict_set_item(d, "blendFuncDestination", plist_new_uint(e.additive ? 1 : 771));
    plist_dict_set_item(d, "blendFuncSource", plist_new_uint(770));
    setReal(d, "duration", e.duration);
    plist_dict_set_item(d, "emitterType", plist_new_uint(0));
    setColour(d, "finishColor", e.finishColor);
    setColour(d, "finishColorVariance", e.finishColorVariance);
    setReal(d, "finishParticleSize", e.finishSize);
    setReal(d, "finishParticleSizeVariance", e.finishSizeVariance);
    setReal(d, "gravityx", e.gravityX);
    setReal(d, "gravityy", e.gravityY);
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
    setReal(d, "sourcePositionx", 0);
    setReal(d, "sourcePositiony", 0);
    setReal(d, "speed", e.speed);
    setReal(d, "speedVariance", e.speedVariance);
    setColour(d, "startColor", e.startColor);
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
    std::string text(xml, length);
    plist_to_xml_free(xml);
    plist_free(d);
    return text;
}

}  // namespace

bool writeParticles(const std::string& outDir) {
    // Colours come from the shared palette so the effects sit in the same world as the art.
    const Rgb gold = palette::kGold;
    const Rgb sky = palette::kSky;
    const Rgb violet = palette::kViolet;
    const Effect effects[] = {
        // Slow motes rising behind the board; the play scene shows it at scale 0.6 around
        // the upper half of the screen.
        {"background_particle.plist",
         "particle_dot.png",
         60,
         -1,
         9.0,
         3.0,
         26,
         14,
         10,
         6,
         90,
         25,
         18,
         8,
         0,
         0,
         0,
         0,
         300,
         420,
         {sky.r, sky.g, sky.b, 0.22},
         {0.1, 0.1, 0.1, 0.08},
         {violet.r, violet.g, violet.b, 0.0},
         {0, 0, 0, 0},
         0,
         0,
         0,
         0,
         false},
        // A quick puff of chips where a block breaks.
        {"block_particle2.plist",
         "particle_dot.png",
         36,
         0.2,
         0.45,
         0.15,
         26,
         10,
         4,
         2,
         90,
         180,
         220,
         80,
         0,
         -420,
         0,
         0,
         16,
         16,
         {1.0, 0.97, 0.9, 1.0},
         {0, 0.05, 0.1, 0},
         {gold.r, gold.g, gold.b, 0.0},
         {0.1, 0.1, 0.1, 0},
         0,
         0,
         0,
         0,
         false},
        // Confetti and stars bursting from the centre when the board is cleared.
        {"allClear_particle.plist",
         "particle_star.png",
         160,
         0.35,
         1.3,
         0.4,
         44,
         20,
         10,
         8,
         90,
         180,
         360,
         140,
         0,
         -260,
         0,
         0,
         30,
         30,
         {1.0, 0.85, 0.35, 1.0},
         {0.0, 0.3, 0.6, 0.0},
         {1.0, 0.5, 0.9, 0.0},
         {0.2, 0.3, 0.3, 0},
         0,
         180,
         360,
         180,
         false},
        // Gentle twinkles drifting through the shop.
        {"item_particle.plist",
         "particle_star.png",
         40,
         -1,
         5.0,
         2.0,
         22,
         12,
         6,
         4,
         90,
         30,
         22,
         10,
         0,
         0,
         0,
         0,
         260,
         460,
         {gold.r, gold.g, gold.b, 0.55},
         {0.1, 0.2, 0.3, 0.2},
         {1.0, 1.0, 1.0, 0.0},
         {0, 0, 0, 0},
         0,
         90,
         90,
         90,
         false},
    };
    std::map<std::string, Picture> textures;
    textures.emplace("particle_dot.png", softDot());
    textures.emplace("particle_star.png", sparkle());
    std::map<std::string, std::string> embedded;
    bool ok = true;
    for (auto& [name, picture] : textures) {
        const Bytes png = pngBytes(picture.surface());
        embedded[name] = base64(gzip(png));
        ok = writeFile(outDir + "/" + name, png) && ok;
    }
    for (const Effect& e : effects) {
        ok = writeFile(outDir + "/" + e.file, effectXml(e, embedded[e.texture])) && ok;
    }
    return ok;
}

}  // namespace assetgen
