/*
 * Plays generated WAV files and a real MP3 through the audio engine on top of SDL, and checks what
 * starts, what is refused and how many "audio" log lines come of it. The fixture selects the dummy
 * driver and fills a scratch folder with sounds before a test body runs; a test wanting another
 * driver sets the hint again before it creates a backend. The engine owns the backend it is given
 * but gets the asset source as a plain pointer. Tests that need a device skip when none opens, so
 * a machine without audio does not fail them.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/audio/sdl/SoundDecoder.h"
#include "engine/platform/FolderAssetSource.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/ScratchDir.h"
#include "tests/engine/platform/ZipFixture.h"

namespace eng {
namespace {

using testing::LogCapture;
using testing::ScratchDir;
using testing::zipfixture::writeArchive;

// A mono 16-bit WAV of `samples` samples of a square wave at `rate` samples a second.
std::string wavFile(uint32_t samples, uint32_t rate = 22050) {
    // Writes the low byte first, as WAV requires, whatever the host's byte order: 22050 is 0x5622
    // and becomes 22 56 00 00.
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    auto u16 = [](uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    std::string data;
    // The level flips every 50 samples, so one wave takes 100. 0xe000 is -0x2000 as a signed
    // 16-bit value, which keeps the wave centred on zero.
    for (uint32_t i = 0; i < samples; ++i) data += u16((i / 50) % 2 ? 0x2000 : 0xe000);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the data. For 2205 samples that is 36 + 4410 = 4446. The
    // byte rate is rate * 2 because a mono sample takes two bytes.
    return "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) +
           u16(1) + u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" +
           u32(static_cast<uint32_t>(data.size())) + data;
}

// Every test runs on the dummy driver (silent, but real mixing) unless it picks another.
class SdlAudioBackendTest : public ::testing::Test {
  protected:
    SdlAudioBackendTest() {
        // The override priority beats a driver named in the environment. Hints are process-wide,
        // so setting it for each test also undoes the choice of a test that ran before.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        // 2205 samples at 22050 Hz last 0.1 s; the music below lasts 2 s.
        assetDir.write("audio/click2.wav", wavFile(2205));
        assetDir.write("audio/game_bgm.wav", wavFile(22050 * 2));
        assetDir.write("audio/broken.mp3", "ID3 but nothing after it");
        std::string tone = ScratchDir::readFile(std::string(TESS_TEST_DATA) + "/audio/tone.mp3");
        // An ASSERT cannot be used in a constructor, so a missing file is reported here and the
        // test still runs, with an empty tone.mp3.
        EXPECT_FALSE(tone.empty()) << "missing test data audio/tone.mp3";
        assetDir.write("audio/tone.mp3", tone);
    }

    // Declared before the asset source, which is built from its path. Both exist before the
    // constructor body writes the sounds.
    ScratchDir assetDir;
    FolderAssetSource assets{assetDir.path()};
    LogCapture log;
};

// Both outcomes pass: a refusal must give its reason, and a success must leave the string empty.
TEST_F(SdlAudioBackendTest, TheDummyDriverOpensOrReportsWhyNot) {
    SdlAudioBackend backend;
    std::string why;
    bool opened = backend.open(why);
    if (!opened) {
        EXPECT_FALSE(why.empty());
        GTEST_SKIP() << "no dummy audio driver here: " << why;
    }
    EXPECT_TRUE(why.empty());
    std::string again;
    EXPECT_TRUE(backend.open(again)) << "opening twice is harmless";
    backend.close();
    backend.close();
}

// Everything written to file descriptor 2 while it lives, kept in a file.
class StderrCapture {
  public:
    // Flushes first, so that text buffered earlier goes to the old target and not into the
    // capture. Swapping the descriptor itself also catches libraries that write to it directly.
    StderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~StderrCapture() {
        // Puts stderr back even when a skipped test leaves without calling text().
        restore();
        std::fclose(file_);
    }
    // Ends the capture for good, then reads it. The duplicated descriptor shares its offset with
    // the file, which therefore stands at the end of the output until it is rewound.
    std::string text() {
        restore();
        std::rewind(file_);
        std::string out;
        // An int, so that a 0xff byte is not mistaken for EOF.
        for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
        return out;
    }

  private:
    // Runs once however often it is called, since saved_ drops back to -1. The flush comes before
    // the swap, or buffered text would miss the file.
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    std::FILE* file_;
    int saved_ = -1;
};

TEST_F(SdlAudioBackendTest, OpeningTheDeviceKeepsTheLibrariesNoiseOffTheTerminal) {
    // SDL's disk driver announces itself on stderr when it opens; the player must not see that.
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    StderrCapture captured;
    {
        SdlAudioBackend backend;
        std::string why;
        if (!backend.open(why))
            GTEST_SKIP() << "no disk audio driver here: " << why;
        backend.close();
    }
    // The stream itself is back once the device is open.
    std::fputs("ours\n", stderr);
    // An exact match covers both faults: extra text means the driver's message got through, a
    // missing line means stderr stayed redirected.
    EXPECT_EQ(captured.text(), "ours\n");
}

TEST_F(SdlAudioBackendTest, AnUnknownDriverMeansSilenceAndOneLine) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    AudioEngine audio(std::make_unique<SdlAudioBackend>(), &assets);
    EXPECT_FALSE(audio.isAvailable());
    audio.playBackgroundMusic("audio/game_bgm.wav", true);
    EXPECT_EQ(audio.playEffect("audio/click2.wav"), 0u);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The one line comes from the failed open; the music and effect requests after it add none.
    EXPECT_EQ(log.tagged("audio").size(), 1u);
}

TEST_F(SdlAudioBackendTest, MusicPausesResumesAndStops) {
    AudioEngine audio(std::make_unique<SdlAudioBackend>(), &assets);
    if (!audio.isAvailable())
        GTEST_SKIP() << "no audio device";
    audio.playBackgroundMusic("audio/game_bgm.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("audio/game_bgm.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "stopping kept the data";
    audio.stopBackgroundMusic(true);
    audio.playBackgroundMusic("audio/game_bgm.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "released data is loaded again";
    EXPECT_TRUE(log.tagged("audio").empty());
}

TEST_F(SdlAudioBackendTest, Mp3MusicAndEffectsDecodeFromTheFolderAndFromAnArchive) {
    // The same bytes under the same name, so both sources must behave alike.
    writeArchive(assetDir / "sounds.zip", {{"audio/tone.mp3", assetDir.read("audio/tone.mp3")}});
    std::string why;
    std::vector<std::unique_ptr<AssetSource>> sources;
    sources.push_back(AssetSource::open(assetDir.path(), why));
    sources.push_back(AssetSource::open(assetDir / "sounds.zip", why));
    // Taken by reference because the loop body destroys the source before it is done.
    for (std::unique_ptr<AssetSource>& source : sources) {
        ASSERT_NE(source, nullptr) << why;
        SCOPED_TRACE(source->location());
        AudioEngine audio(std::make_unique<SdlAudioBackend>(), source.get());
        if (!audio.isAvailable())
            GTEST_SKIP() << "no audio device";
        audio.playBackgroundMusic("audio/tone.mp3", true);
        EXPECT_NE(audio.playEffect("audio/tone.mp3"), 0u);
        // The mixer streams the music from bytes of its own, not the source's.
        source.reset();
        // Gives the mixer time to stream after the source is gone. The engine's pointer to that
        // source is dead by now, so nothing from here on may load a file.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        EXPECT_TRUE(log.tagged("audio").empty());
    }
}

TEST_F(SdlAudioBackendTest, EffectsPlayWithTheirSettingsAndStop) {
    AudioEngine audio(std::make_unique<SdlAudioBackend>(), &assets);
    if (!audio.isAvailable())
        GTEST_SKIP() << "no audio device";
    audio.preloadEffect("audio/click2.wav");
    unsigned looped = audio.playEffect("audio/click2.wav", true, 1.f, -1.f, 0.5f);
    audio.setEffectsVolume(0.f);
    unsigned silent = audio.playEffect("audio/click2.wav", false, 1.f, 1.f, 1.f);
    EXPECT_NE(looped, 0u);
    EXPECT_NE(silent, 0u) << "volume 0 still starts the effect";
    EXPECT_NE(looped, silent);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopEffect(looped);
    audio.stopEffect(12345);  // unknown ids are ignored
    // The effect started at volume 0 was never stopped, so unloading may meet a sound still in
    // use. The play that follows has to load the file again.
    audio.unloadEffect("audio/click2.wav");
    EXPECT_NE(audio.playEffect("audio/click2.wav"), 0u);
    audio.stopAllEffects();
    EXPECT_TRUE(log.tagged("audio").empty());
}

TEST_F(SdlAudioBackendTest, MoreEffectsThanChannelsAreDroppedNotFailed) {
    AudioEngine audio(std::make_unique<SdlAudioBackend>(), &assets);
    if (!audio.isAvailable())
        GTEST_SKIP() << "no audio device";
    int started = 0;
    // The effects loop so that none ends and frees its channel midway; five more than fit are
    // asked for, and those must return 0.
    for (int i = 0; i < SdlAudioBackend::kChannels + 5; ++i) {
        if (audio.playEffect("audio/click2.wav", true) != 0)
            ++started;
    }
    EXPECT_EQ(started, SdlAudioBackend::kChannels);
}

TEST_F(SdlAudioBackendTest, SoundsPastTheirBoundsStaySilentAfterOneLineNamingTheBound) {
    AudioEngine audio(std::make_unique<SdlAudioBackend>(), &assets);
    if (!audio.isAvailable())
        GTEST_SKIP() << "no audio device";
    const auto effectSeconds = static_cast<uint32_t>(SoundDecoder::kMaxEffectSeconds);
    const auto musicSeconds = static_cast<uint32_t>(SoundDecoder::kMaxMusicSeconds);
    // The low rates keep these files under the byte limits, so it is the length that gets them
    // refused: 31 s at 8000 Hz is 248000 samples, about 496 KB, against 2097152 bytes. The music
    // comes to about 3.6 MB against 33554432.
    assetDir.write("audio/long_effect.wav", wavFile((effectSeconds + 1) * 8000, 8000));
    assetDir.write("audio/long_music.wav", wavFile((musicSeconds + 1) * 1000, 1000));
    // Sparse files past the size bounds: only what the bound needs is read.
    assetDir.write("audio/huge_effect.mp3", "");
    std::filesystem::resize_file(assetDir.path() + "/audio/huge_effect.mp3",
                                 SoundDecoder::kMaxEffectBytes + 1);
    assetDir.write("audio/huge_music.mp3", "");
    std::filesystem::resize_file(assetDir.path() + "/audio/huge_music.mp3",
                                 SoundDecoder::kMaxMusicBytes + 1);
    // The reasons spell out the bounds as numbers, so a change to the decoder's limits has to be
    // repeated here.
    const struct {
        const char* file;
        bool music;
        const char* reason;
    } cases[] = {
        {"audio/long_effect.wav", false, "lasts 31 s, longer than the 30 s an effect may"},
        {"audio/huge_effect.mp3", false, "more than the 2097152 a read takes"},
        {"audio/long_music.wav", true, "lasts 1801 s, longer than the 1800 s music may"},
        {"audio/huge_music.mp3", true, "more than the 33554432 a read takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        log.clear();
        // Three attempts but one line: a refused file must not fill the log when a game keeps
        // asking for it.
        for (int i = 0; i < 3; ++i) {
            if (c.music) {
                audio.playBackgroundMusic(c.file, true);
                EXPECT_FALSE(audio.isBackgroundMusicPlaying());
            } else {
                EXPECT_EQ(audio.playEffect(c.file), 0u);
            }
        }
        const std::vector<std::string> lines = log.tagged("audio");
        // Stops the test here if there is no line, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
    // The game's own sizes are far inside the bounds.
    audio.playBackgroundMusic("audio/game_bgm.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_F(SdlAudioBackendTest, AFileThatDoesNotDecodeIsLoggedOnce) {
    AudioEngine audio(std::make_unique<SdlAudioBackend>(), &assets);
    if (!audio.isAvailable())
        GTEST_SKIP() << "no audio device";
    // Six attempts, as effect and as music in turn, still leave one line, so the failure is
    // remembered across both uses.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio.playEffect("audio/broken.mp3"), 0u);
        audio.playBackgroundMusic("audio/broken.mp3", true);
    }
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    std::vector<std::string> lines = log.tagged("audio");
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace eng
