/*
 * Tests ParticleSystemQuad as a scene node: creation from a definition file, stepping with the
 * stage, removal, drawing and logging. Each test builds a WidgetStage, adds systems through
 * addSystem, advances whole frames of 1/60 s and then queries the node or counts lit pixels in a
 * rendered image. Tests about loading install a log in the shared services and overwrite asset
 * files to tell a fresh read from a remembered one. The last two tests check how embedded picture
 * data is decoded, without a stage.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/ParticleSystemQuad.h"
#include "tests/engine/ui/WidgetStage.h"

namespace eng {
namespace {

using test::litPixels;
using test::WidgetStage;

// "burst.plist": 20 particles over 0.25 s, each living 0.4 to 0.6 s, picture embedded.
// "swirl.plist": a radius emitter that runs for ever, picture "dot.png", additive blending.

ParticleSystemQuad* addSystem(WidgetStage& stage, const std::string& file, Vec2 at = {160, 240}) {
    // A system is expected back even for a missing or broken file, so the result is used without a
    // null check. Tests that outlast the node's stay in the scene hold a RefPtr to it as well.
    ParticleSystemQuad* system = ParticleSystemQuad::create(file);
    system->setPosition(at);
    stage.scene()->addChild(system);
    return system;
}

TEST(ParticleSystem, AFiniteBurstRemovesItselfOnceItsLastParticleHasDied) {
    WidgetStage stage;
    ParticleSystemQuad* kept = addSystem(stage, "burst.plist");
    ParticleSystemQuad* removed = addSystem(stage, "burst.plist");
    removed->setAutoRemoveOnFinish(true);
    // Keeps the node alive after the scene lets go of it, so it can still be queried below.
    RefPtr<ParticleSystemQuad> watch(removed);
    EXPECT_FLOAT_EQ(removed->getDuration(), 0.25f);

    stage.step(1);
    EXPECT_GT(removed->getParticleCount(), 0);  // a burst shows on its first frame
    stage.step(20);                             // 0.35 s: no longer emitting, particles alive
    EXPECT_FALSE(removed->isActive());
    EXPECT_GT(removed->getParticleCount(), 0);
    EXPECT_EQ(removed->getParent(), stage.scene());

    // Steps until the node has left the scene, with 120 frames as a bound so a failure cannot
    // hang. The last particle dies by 0.25 + 0.6 = 0.85 s, long before that.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 120 && removed->getParent(); ++i) stage.step();
        return removed->getParent() == nullptr;
    }());
    EXPECT_EQ(removed->getParticleCount(), 0);
    // The twin without auto removal has run dry too but stays in the scene, so the removal comes
    // from the flag.
    EXPECT_EQ(kept->getParent(), stage.scene());
    EXPECT_EQ(kept->getParticleCount(), 0);

    kept->resetSystem();  // a finished system can be fired again
    stage.step(2);
    EXPECT_TRUE(kept->isActive());
    EXPECT_GT(kept->getParticleCount(), 0);
}

TEST(ParticleSystem, AnEndlessSystemStaysUntilStoppedAndItsParticlesAreGone) {
    WidgetStage stage;
    ParticleSystemQuad* swirl = addSystem(stage, "swirl.plist");
    swirl->setAutoRemoveOnFinish(true);
    RefPtr<ParticleSystemQuad> watch(swirl);
    // 10 seconds, to show that auto removal does not fire while the system is still emitting.
    stage.step(600);
    EXPECT_TRUE(swirl->isActive());
    EXPECT_EQ(swirl->getParent(), stage.scene());
    EXPECT_LE(swirl->getParticleCount(), swirl->getTotalParticles());

    swirl->stopSystem();
    // Stopping only ends the births. The node leaves once its remaining particles have died, for
    // which one second is enough.
    stage.step(60);
    EXPECT_EQ(swirl->getParent(), nullptr);
}

// Every call has its own stage, so the random sequence starts afresh from the seed. The positions
// are copied because the system does not outlive the stage.
std::vector<Vec2> positionsAfter(uint32_t seed, int frames) {
    WidgetStage stage(seed);
    ParticleSystemQuad* system = addSystem(stage, "burst.plist");
    stage.step(frames);
    std::vector<Vec2> out;
    for (const Particle& p : system->getParticles()) out.push_back(p.pos);
    return out;
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticles) {
    const std::vector<Vec2> first = positionsAfter(42, 12);
    // Two empty lists would compare equal and let the next check pass without proving anything.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(positionsAfter(42, 12), first);
    EXPECT_NE(positionsAfter(43, 12), first);
}

TEST(ParticleSystem, RunsOnGameTimeOnlyWhileItsNodeIsOnScreen) {
    WidgetStage stage;
    ParticleSystemQuad* offstage = ParticleSystemQuad::create("burst.plist");
    // The node never gets a parent, so this reference is what keeps it alive while the stage runs.
    RefPtr<ParticleSystemQuad> keep(offstage);
    stage.step(10);
    EXPECT_EQ(offstage->getParticleCount(), 0);

    ParticleSystemQuad* onstage = addSystem(stage, "burst.plist");
    stage.step(5);
    const int count = onstage->getParticleCount();
    EXPECT_GT(count, 0);
    onstage->pause();
    // Unpaused, one more second would have finished the burst and left no particles, so an
    // unchanged count means time stood still for it.
    stage.step(60);
    EXPECT_EQ(onstage->getParticleCount(), count);
}

TEST(ParticleSystem, DrawsItsPictureAroundItsPositionAndBlendsAsAsked) {
    WidgetStage stage;
    ParticleSystemQuad* burst = addSystem(stage, "burst.plist", {80, 240});
    ParticleSystemQuad* swirl = addSystem(stage, "swirl.plist", {240, 240});
    ASSERT_NE(burst->getTexture(), nullptr);  // the embedded picture
    ASSERT_NE(swirl->getTexture(), nullptr);  // the file beside the definition
    EXPECT_FALSE(burst->isBlendAdditive());
    EXPECT_TRUE(swirl->isBlendAdditive());
    // The flag read from the definition is only a starting value and can be overridden on the
    // node.
    swirl->setBlendAdditive(false);
    EXPECT_FALSE(swirl->isBlendAdditive());

    stage.step(6);
    Image shot = stage.render();
    // The burst rises from x 80, y 240 (pixels 160, 480); nothing is drawn far from either.
    EXPECT_GT(litPixels(shot, 60, 280, 260, 500), 20);
    // The swirl's centre is at pixel (480, 480), two pixels to a point. Its largest radius of 50
    // points spans x 380 to 580, inside this box.
    EXPECT_GT(litPixels(shot, 380, 300, 600, 660), 20);
    EXPECT_EQ(litPixels(shot, 0, 0, 640, 150), 0);
}

TEST(ParticleSystem, ParticlesStayWhereTheyWereBornWhenTheSystemMoves) {
    WidgetStage stage;
    ParticleSystemQuad* burst = addSystem(stage, "burst.plist", {80, 240});
    // The shortest life is 0.4 s, so even the particles born on the first frame are still there to
    // be drawn.
    stage.step(18);  // 0.3 s: done emitting, particles still alive
    ASSERT_FALSE(burst->isActive());
    ASSERT_GT(burst->getParticleCount(), 0);
    burst->setPosition(240, 240);
    Image shot = stage.render();
    EXPECT_GT(litPixels(shot, 60, 280, 260, 500), 20);  // around the old place (160, 480 px)
    // This box surrounds the new position, pixel (480, 480). A particle drawn relative to the
    // moved node would light it up.
    EXPECT_EQ(litPixels(shot, 380, 280, 580, 680), 0);  // nothing follows to the new one
}

TEST(ParticleSystem, AMissingOrBrokenDefinitionLogsOnceAndShowsNothing) {
    WidgetStage stage;
    for (const char* file : {"broken.plist", "nowhere.plist"}) {
        std::vector<std::string> lines;
        Log log;
        log.setSink([&](Log::Level, const std::string& line) { lines.push_back(line); });
        // The log is installed just for the creation, and taken out again before it and the lines
        // go out of scope at the end of the round.
        services().log = &log;
        ParticleSystemQuad* system = addSystem(stage, file);
        services().log = nullptr;
        ASSERT_NE(system, nullptr) << file;
        EXPECT_EQ(lines.size(), 1u) << file;
        // The count check above does not stop the test, so an empty list is turned into a failed
        // comparison instead of an access to a first line that is not there.
        EXPECT_NE(lines.empty() ? std::string::npos : lines[0].find(file), std::string::npos);
        stage.step(30);
        EXPECT_EQ(system->getParticleCount(), 0) << file;
        EXPECT_FALSE(system->isActive()) << file;
    }
    EXPECT_EQ(litPixels(stage.render(), 0, 0, 640, 960), 0);
}

// Collects the log lines written while it lives.
struct LogLines {
    // The sink captures this and the services point at the member log, so the object has to stay
    // where it was built.
    LogLines() {
        log.setSink([this](Log::Level, const std::string& line) { lines.push_back(line); });
        services().log = &log;
    }
    // Detaches the log before the members are destroyed, so nothing can write to a dead one.
    ~LogLines() { services().log = nullptr; }
    int with(const std::string& text) const {
        int n = 0;
        // The comparison adds 1 for a line that contains the text and 0 otherwise; several matches
        // in one line count once.
        for (const std::string& line : lines) n += line.find(text) != std::string::npos;
        return n;
    }
    Log log;
    std::vector<std::string> lines;
};

TEST(ParticleSystem, EachDefinitionIsReadOnceSoABadOneIsReportedOnce) {
    // A burst per broken block: the same files are asked for many times a second.
    WidgetStage stage;
    // Declared after the stage and so destroyed before it: the stage is torn down with no log
    // installed.
    LogLines log;
    // Fifteen systems from three files, of which two are bad. Reporting per system would give ten
    // lines instead of two.
    for (int i = 0; i < 5; ++i) {
        for (const char* file : {"broken.plist", "nowhere.plist", "burst.plist"})
            addSystem(stage, file);
    }
    // Makes a second read detectable: parsing this text would leave the later system with no
    // particles and add a third line to the log.
    stage.assets().write("burst.plist", "damaged after the first read");
    ParticleSystemQuad* later = addSystem(stage, "burst.plist");

    EXPECT_EQ(log.with("broken.plist"), 1);
    EXPECT_EQ(log.with("nowhere.plist"), 1);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(later->getTotalParticles(), 20) << "the definition read first is kept";
    EXPECT_NE(later->getTexture(), nullptr);
}

TEST(ParticleSystem, WithoutACacheEverySystemReadsTheFileAgain) {
    WidgetStage stage;
    // With no shared store of definitions to ask, each creation has to go back to the file.
    services().particles = nullptr;
    LogLines log;
    EXPECT_EQ(addSystem(stage, "burst.plist")->getTotalParticles(), 20);
    stage.assets().write("burst.plist", "damaged after the first read");
    ParticleSystemQuad* later = addSystem(stage, "burst.plist");
    EXPECT_EQ(later->getTotalParticles(), 0);
    EXPECT_FALSE(later->isActive());
    // Only the second creation may complain, since the first one read the file while it was still
    // intact.
    EXPECT_EQ(log.with("burst.plist"), 1);
}

TEST(ParticleSystem, ADamagedPictureFileFallsBackToTheEmbeddedImage) {
    WidgetStage stage;
    // "burst.plist" names this file before its embedded picture.
    stage.assets().write("burst_not_shipped.png", "not a picture");
    LogLines log;
    ParticleSystemQuad* first = addSystem(stage, "burst.plist");
    ParticleSystemQuad* second = addSystem(stage, "burst.plist");
    ASSERT_NE(first->getTexture(), nullptr);
    // An embedded picture has no file name of its own; its key is made from the definition's name
    // and the property that holds it.
    EXPECT_EQ(first->getTexture()->getKey(), "burst.plist#textureImageData");
    // Both systems share one texture, so the embedded picture is not turned into a second one.
    EXPECT_EQ(second->getTexture(), first->getTexture());
    // The damaged file is reported once although two systems wanted it, and the total below shows
    // that falling back adds no message.
    EXPECT_EQ(log.with("burst_not_shipped.png"), 1);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ParticleConfigImage, DecodesGzipZlibAndPlainBase64AndRejectsDamage) {
    // "hello" in the three forms a particle file may carry.
    const struct {
        const char* what;
        const char* base64;
        bool ok;
    } cases[] = {
        {"gzip", "H4sIAAAAAAACA8tIzcnJBwCGphA2BQAAAA==", true},
        {"zlib", "eJzLSM3JyQcABiwCFQ==", true},
        {"plain", "aGVsbG8=", true},
        {"not base64", "@@@@", false},
        {"cut-off gzip", "H4sIAAAAAAACA8tIzcnJ", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        std::string error;
        std::optional<std::vector<uint8_t>> bytes =
            ParticleConfig::decodeImageData(c.base64, error);
        // Stops the test on a mismatch, because the branch below dereferences the result.
        ASSERT_EQ(bytes.has_value(), c.ok) << c.what << ": " << error;
        if (c.ok) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "hello") << c.what;
        } else {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

TEST(ParticleConfigImage, AnEmbeddedImageThatInflatesPastTheCapIsRefused) {
    // A few kilobytes of zlib that would inflate to 1 MB more than the cap.
    std::vector<uint8_t> zeros(ParticleConfig::kMaxImageBytes + (1 << 20), 0);
    // Room for the worst case. The call to compress replaces it with the size really used, and the
    // resize afterwards drops the unused tail so that it is not encoded.
    uLongf packedSize = compressBound(static_cast<uLong>(zeros.size()));
    std::vector<uint8_t> packed(packedSize);
    ASSERT_EQ(compress(packed.data(), &packedSize, zeros.data(), static_cast<uLong>(zeros.size())),
              Z_OK);
    packed.resize(packedSize);
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;
    // Encodes to base64, three bytes to four digits.
    for (size_t i = 0; i < packed.size(); i += 3) {
        // The group's bytes fill 24 bits from the top. Bytes missing at the end of the data stay
        // zero.
        uint32_t v = uint32_t{packed[i]} << 16;
        if (i + 1 < packed.size())
            v |= uint32_t{packed[i + 1]} << 8;
        if (i + 2 < packed.size())
            v |= packed[i + 2];
        // A group of n bytes gives n + 1 digits and is padded to four. With one byte left, k = 0
        // and 1 give digits from shifts 18 and 12, then two equals signs follow.
        const size_t have = std::min<size_t>(3, packed.size() - i);
        for (size_t k = 0; k < 4; ++k)
            base64 += k <= have ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    std::string error;
    EXPECT_FALSE(ParticleConfig::decodeImageData(base64, error));
    // The unit in the message shows that the size cap caused the refusal, and not a mistake in the
    // encoding above.
    EXPECT_NE(error.find("MB"), std::string::npos) << error;
}

}  // namespace
}  // namespace eng
