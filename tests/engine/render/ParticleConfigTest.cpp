/*
 * Runs ParticleConfig::parse over fixture files and over property lists assembled in memory, then
 * compares the fields it fills. Most of the lists come from plistDict, which wraps key and value
 * pairs in an XML frame, and go through parseText, while fixtures are read as raw bytes. The
 * accepting tests check values and defaults; the rejecting ones check that a reason is given and
 * that the output object keeps what it held before.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/ParticleConfig.h"

namespace eng {
namespace {

// A file that cannot be opened yields an empty vector instead of an error here, so a wrong fixture
// name shows up later as a failed parse.
std::vector<uint8_t> readFixture(const std::string& name) {
    std::ifstream in(std::string(TESS_TEST_DATA) + "/widgets/" + name, std::ios::binary);
    // The two iterators select the vector's range constructor, because they cannot convert to
    // uint8_t elements. Binary mode keeps the bytes exactly as they are on disk.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Passes the string's own length, not a C string, so a text with a NUL in the middle reaches the
// parser whole.
bool parseText(const std::string& text, ParticleConfig& out, std::string& error) {
    return ParticleConfig::parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out,
                                 error);
}

// The body is pasted in unescaped, so callers must supply complete key and value elements.
std::string plistDict(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

TEST(ParticleConfig, ReadsEveryGroupOfValuesFromAGravityBurst) {
    std::vector<uint8_t> bytes = readFixture("burst.plist");
    ParticleConfig c;
    std::string error;
    ASSERT_TRUE(ParticleConfig::parse(bytes.data(), bytes.size(), c, error)) << error;

    EXPECT_EQ(c.maxParticles, 20);
    EXPECT_FLOAT_EQ(c.duration, 0.25f);
    EXPECT_EQ(c.emitterType, EmitterType::Gravity);
    EXPECT_FLOAT_EQ(c.life, 0.5f);
    EXPECT_FLOAT_EQ(c.lifeVariance, 0.1f);
    // The rate is derived from the pool size and the lifespan: 20 particles / 0.5 s = 40 a second.
    // The duration plays no part in it.
    EXPECT_FLOAT_EQ(c.emissionRate(), 40.f);
    EXPECT_FLOAT_EQ(c.startSize, 8.f);
    // The negative value is passed through as read; the emitter takes it to mean that a particle
    // keeps its start size.
    EXPECT_FLOAT_EQ(c.finishSize, -1.f);
    EXPECT_FLOAT_EQ(c.angle, 90.f);
    EXPECT_FLOAT_EQ(c.angleVariance, 30.f);
    EXPECT_FLOAT_EQ(c.speed, 120.f);
    EXPECT_EQ(c.gravity, (Vec2{0.f, -300.f}));
    EXPECT_EQ(c.sourcePositionVariance, (Vec2{4.f, 3.f}));
    EXPECT_EQ(c.startColor, (Color4F{1.f, 0.5f, 0.25f, 1.f}));
    EXPECT_EQ(c.finishColor, (Color4F{1.f, 1.f, 1.f, 0.f}));
    EXPECT_FLOAT_EQ(c.finishSpin, 180.f);
    EXPECT_FALSE(c.additive());
    // Both the file name and the embedded picture are kept, so the choice between them is left to
    // the code that loads the texture.
    EXPECT_EQ(c.textureFileName, "burst_not_shipped.png");
    EXPECT_FALSE(c.textureImageData.empty());
}

TEST(ParticleConfig, ReadsARadiusEmitterThatRunsForEverWithAdditiveBlending) {
    std::vector<uint8_t> bytes = readFixture("swirl.plist");
    ParticleConfig c;
    std::string error;
    ASSERT_TRUE(ParticleConfig::parse(bytes.data(), bytes.size(), c, error)) << error;
    EXPECT_EQ(c.emitterType, EmitterType::Radius);
    // Any negative duration stands for an endless emitter, so only the sign is checked.
    EXPECT_LT(c.duration, 0.f);
    EXPECT_FLOAT_EQ(c.maxRadius, 50.f);
    EXPECT_FLOAT_EQ(c.minRadius, 10.f);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, 90.f);
    EXPECT_TRUE(c.additive());
    EXPECT_TRUE(c.textureImageData.empty());
}

TEST(ParticleConfig, IntegerMinusOneDurationMeansForEverAndMissingKeysKeepDefaults) {
    ParticleConfig c;
    std::string error;
    ASSERT_TRUE(parseText(plistDict("<key>maxParticles</key><integer>5</integer>"
                                    "<key>particleLifespan</key><integer>2</integer>"
                                    "<key>duration</key><integer>-1</integer>"),
                          c, error))
        << error;
    EXPECT_FLOAT_EQ(c.duration, -1.f);
    // 5 particles / 2 s = 2.5, which also shows that an integer lifespan is accepted where other
    // files write a real.
    EXPECT_FLOAT_EQ(c.emissionRate(), 2.5f);
    EXPECT_FLOAT_EQ(c.speed, 0.f);
    EXPECT_EQ(c.startColor, (Color4F{1, 1, 1, 1}));
    EXPECT_TRUE(c.textureFileName.empty());
}

// One rejected input; the label is printed when an expectation fails. The text is a std::string
// because some cases hold NUL bytes.
struct BadFile {
    const char* what;
    std::string text;
};

TEST(ParticleConfig, RejectsMalformedDefinitionsWithAReasonAndLeavesTheOutputAlone) {
    // The two keys a definition cannot do without. Cases that append to them carry a single fault,
    // so a rejection cannot come from a missing key.
    const std::string required =
        "<key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>1</real>";
    const BadFile cases[] = {
        {"empty", ""},
        {"not a plist", "hello, particles"},
        {"truncated xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>max"},
        {"array root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
        {"no maxParticles", plistDict("<key>particleLifespan</key><real>1</real>")},
        {"no lifespan", plistDict("<key>maxParticles</key><integer>10</integer>")},
        {"zero particles",
         plistDict("<key>maxParticles</key><integer>0</integer><key>particleLifespan</key>"
                   "<real>1</real>")},
        {"absurd particle count", plistDict("<key>maxParticles</key><integer>900000000</integer>"
                                            "<key>particleLifespan</key><real>1</real>")},
        {"negative lifespan",
         plistDict("<key>maxParticles</key><integer>10</integer><key>particleLifespan</key>"
                   "<real>-1</real>")},
        {"unknown emitter", plistDict(required + "<key>emitterType</key><integer>2</integer>")},
        {"text where a number belongs",
         plistDict(required + "<key>speed</key><string>fast</string>")},
        {"number where a name belongs",
         plistDict(required + "<key>textureFileName</key><integer>3</integer>")},
        // libplist aborts the process when it hands back a text holding a NUL.
        {"NUL inside a text", plistDict(required + "<key>textureFileName</key><string>dot" +
                                        std::string(1, '\0') + ".png</string>")},
        {"binary list with a NUL inside a text",
         [] {
             // Built from iterators, so the NUL inside the binary list does not cut the string
             // short.
             const std::vector<uint8_t> b = readFixture("nul_text.bplist");
             return std::string(b.begin(), b.end());
         }()},
    };
    for (const BadFile& bad : cases) {
        ParticleConfig c;
        // A marker that none of the cases contains. A parser that filled the output before finding
        // the fault would overwrite it.
        c.maxParticles = 77;
        // Declared anew for each case, so a reason left by an earlier one cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(parseText(bad.text, c, error)) << bad.what;
        EXPECT_FALSE(error.empty()) << bad.what;
        EXPECT_EQ(c.maxParticles, 77) << bad.what;
    }
}

TEST(ParticleConfig, TheParticleCountIsCappedAtTheDocumentedLimit) {
    // Builds an otherwise valid definition, which leaves the count as the only possible cause of a
    // rejection.
    auto withCount = [](int count) {
        return plistDict("<key>maxParticles</key><integer>" + std::to_string(count) +
                         "</integer><key>particleLifespan</key><real>1</real>");
    };
    ParticleConfig c;
    std::string error;
    // The limit itself is still accepted; the first refused value is one above it.
    ASSERT_TRUE(parseText(withCount(ParticleConfig::kMaxParticles), c, error)) << error;
    EXPECT_EQ(c.maxParticles, ParticleConfig::kMaxParticles);
    // One more would let a damaged file make every burst reserve and fill a bigger pool.
    EXPECT_FALSE(parseText(withCount(ParticleConfig::kMaxParticles + 1), c, error));
    // The message has to state the limit in digits, so whoever made the file can see what to
    // reduce.
    EXPECT_NE(error.find(std::to_string(ParticleConfig::kMaxParticles)), std::string::npos)
        << error;
}

}  // namespace
}  // namespace eng
