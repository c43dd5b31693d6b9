/*
 * Checks how AudioEngine turns play, pause, volume and load requests into backend calls, without
 * making a sound. The fixture builds an engine over a recording backend and a scratch asset
 * folder, and the tests compare the engine's answers with the calls, playback state and log lines
 * that were captured. Time moves only through the recorder's advance(), so music positions are
 * exact numbers. Two tests at the end drive the recording backend directly, since the others rely
 * on its bookkeeping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/headless/RecordingAudioBackend.h"
#include "engine/base/Services.h"
#include "engine/platform/FolderAssetSource.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/ScratchDir.h"

namespace eng {
namespace {

using testing::LogCapture;
using testing::ScratchDir;
using Lines = std::vector<std::string>;

// These names serve both as files written to the scratch folder and as sounds asked of the engine.
// The expected transcripts spell the paths out again, so changing one here means changing those
// lines too.
const char* const kMusic = "audio/game_bgm.mp3";
const char* const kClick = "audio/click2.mp3";
const char* const kClick3 = "audio/click3.mp3";

// An engine over a recording backend and a scratch asset directory holding the three sounds.
class AudioEngineTest : public ::testing::Test {
  protected:
    // The content is not real audio: the files only have to exist, because the recording backend
    // accepts a load unless it was told to fail it.
    AudioEngineTest() {
        for (const char* name : {kMusic, kClick, kClick3}) assetDir.write(name, "sound");
    }

    // Builds the engine; `prepare` may configure the backend before it is opened. `recorder`
    // then shows the calls made after opening.
    AudioEngine& start(void (*prepare)(RecordingAudioBackend&) = nullptr) {
        auto backend = std::make_unique<RecordingAudioBackend>();
        if (prepare)
            prepare(*backend);
        // The raw pointer has to be taken before the move, which leaves `backend` empty. The
        // engine owns the object from then on, so the pointer is good only while the engine keeps
        // its backend.
        recorder = backend.get();
        // On a second start() in one test the new engine is built first and the old one destroyed
        // after it, by which time `recorder` already points at the new backend.
        engine = std::make_unique<AudioEngine>(std::move(backend), &assets);
        // An engine without a device drops its backend at once.
        if (engine->isAvailable())
            recorder->clearCalls();
        else
            recorder = nullptr;
        return *engine;
    }

    // Declaration order matters here: the asset source is built from this folder's path, and the
    // engine holds a pointer to the asset source. Members are destroyed in reverse, so the engine
    // goes before both.
    ScratchDir assetDir;
    FolderAssetSource assets{assetDir.path()};
    LogCapture log;
    RecordingAudioBackend* recorder = nullptr;
    std::unique_ptr<AudioEngine> engine;
};

TEST_F(AudioEngineTest, PauseAndResumeKeepTheMusicPosition) {
    AudioEngine& audio = start();
    audio.playBackgroundMusic(kMusic, true);
    recorder->advance(2.5);
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    recorder->advance(10.0);  // time passes while paused (say, in the background)
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    recorder->advance(1.0);
    // 2.5 s before the pause plus 1.0 s after it. Counting the paused 10 s would give 13.5, and a
    // restart on resume would give 1.0.
    EXPECT_DOUBLE_EQ(recorder->musicPosition(), 3.5);
    EXPECT_EQ(recorder->musicName(), kMusic);
    EXPECT_EQ(recorder->musicPlayed(), Lines{kMusic}) << "resuming must not restart the track";
}

TEST_F(AudioEngineTest, AskingForTheTrackThatPlaysLeavesItUndisturbed) {
    AudioEngine& audio = start();
    audio.playBackgroundMusic(kMusic, true);
    recorder->advance(4.0);
    audio.playBackgroundMusic(kMusic, true);
    EXPECT_DOUBLE_EQ(recorder->musicPosition(), 4.0);
    EXPECT_EQ(recorder->musicPlayed(), Lines{kMusic});
}

// The preload does the first load and the play after it reuses the data. A plain stop keeps that
// data, so the second play loads nothing; stopping with `true` releases it and the third play has
// to load again.
TEST_F(AudioEngineTest, MusicIsLoadedOnceUnlessStoppedWithItsDataReleased) {
    AudioEngine& audio = start();
    audio.preloadBackgroundMusic(kMusic);
    audio.playBackgroundMusic(kMusic, true);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic(kMusic, false);
    audio.stopBackgroundMusic(true);
    audio.playBackgroundMusic(kMusic, true);
    // Both stops read the same in the transcript. The release shows only in the second load-music
    // line that follows it.
    EXPECT_EQ(recorder->transcript(), (Lines{
                                          "load-music audio/game_bgm.mp3",
                                          "play-music audio/game_bgm.mp3 loop",
                                          "stop-music audio/game_bgm.mp3",
                                          "play-music audio/game_bgm.mp3",
                                          "stop-music audio/game_bgm.mp3",
                                          "load-music audio/game_bgm.mp3",
                                          "play-music audio/game_bgm.mp3 loop",
                                      }));
    EXPECT_DOUBLE_EQ(recorder->musicPosition(), 0.0);
}

TEST_F(AudioEngineTest, EffectsVolumeZeroSilencesEffectsButTheCallsStillHappen) {
    AudioEngine& audio = start();
    audio.setEffectsVolume(0.f);
    unsigned silent = audio.playEffect(kClick3);
    audio.setEffectsVolume(1.f);
    unsigned heard = audio.playEffect(kClick);
    // An id of 0 means the effect did not play, so even a silenced effect must get an id of its
    // own.
    EXPECT_NE(silent, 0u);
    EXPECT_NE(heard, 0u);
    EXPECT_NE(silent, heard);
    EXPECT_EQ(recorder->effectsPlayed(), (Lines{kClick3, kClick}));
    EXPECT_EQ(recorder->effectsHeard(), Lines{kClick});
    EXPECT_EQ(recorder->transcript(), (Lines{
                                          "effects-volume 0",
                                          "load-effect audio/click3.mp3",
                                          "play-effect audio/click3.mp3 silent",
                                          "effects-volume 1",
                                          "load-effect audio/click2.mp3",
                                          "play-effect audio/click2.mp3",
                                      }));
}

// Volume and gain reach the backend as separate values: the first play carries volume 0.5 and gain
// 0.8, not their product 0.4. In the second, pan 7 and gain 3 both arrive as 1.
TEST_F(AudioEngineTest, EffectsGetTheirLoopPitchPanAndGain) {
    AudioEngine& audio = start();
    audio.preloadEffect(kClick);
    audio.setEffectsVolume(0.5f);
    audio.playEffect(kClick, true, 1.5f, -0.25f, 0.8f);
    audio.playEffect(kClick, false, 1.f, 7.f, 3.f);  // out-of-range pan and gain are clamped
    // The recorder also lists the load and volume calls, so the plays are picked out before they
    // are counted.
    std::vector<AudioCall> plays;
    for (const auto& call : recorder->calls()) {
        if (call.op == AudioOp::PlayEffect)
            plays.push_back(call);
    }
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(plays[0].pan, -0.25f);
    EXPECT_FLOAT_EQ(plays[0].gain, 0.8f);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_FALSE(plays[1].loop);
    EXPECT_FLOAT_EQ(plays[1].pan, 1.f);
    EXPECT_FLOAT_EQ(plays[1].gain, 1.f);
    EXPECT_EQ(recorder->loaded().count(kClick), 1u);
}

// NaN needs its own case because it compares false with both bounds, so an ordinary clamp would
// let it through. It must come out as 0, while infinity becomes 1.
TEST_F(AudioEngineTest, VolumesAreClampedToTheUnitRange) {
    AudioEngine& audio = start();
    const struct {
        float in;
        float out;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1.f}, {-1.f, 0.f}, {NAN, 0.f}, {INFINITY, 1.f}};
    for (const auto& c : cases) {
        audio.setEffectsVolume(c.in);
        audio.setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.out) << c.in;
        // Only the newest call is examined, and the music volume is set last. The effects volume
        // is covered by its getter above.
        EXPECT_FLOAT_EQ(recorder->calls().back().volume, c.out) << c.in;
    }
}

TEST_F(AudioEngineTest, BackgroundAndForegroundCallsAreRecordedInOrder) {
    AudioEngine& audio = start();
    audio.playBackgroundMusic(kMusic, true);
    audio.playEffect(kClick, true);
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
    audio.resumeBackgroundMusic();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    EXPECT_EQ(recorder->transcript(), (Lines{
                                          "load-music audio/game_bgm.mp3",
                                          "play-music audio/game_bgm.mp3 loop",
                                          "load-effect audio/click2.mp3",
                                          "play-effect audio/click2.mp3 loop",
                                          "pause-music audio/game_bgm.mp3",
                                          "pause-effects",
                                          "resume-music audio/game_bgm.mp3",
                                          "resume-effects",
                                          "stop-effects",
                                      }));
}

// Covers both ways of not being paused: nothing started yet, and a track already playing, whose
// position must stay at 1.0.
TEST_F(AudioEngineTest, ResumingMusicThatIsNotPausedChangesNothing) {
    AudioEngine& audio = start();
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic(kMusic, true);
    recorder->advance(1.0);
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_DOUBLE_EQ(recorder->musicPosition(), 1.0);
}

// Each case makes five failing attempts, one preload, three effect plays and one music play, and
// they share a single log line. The log is cleared per case, so the count of 1 belongs to that
// name alone.
TEST_F(AudioEngineTest, AnUnusableSoundIsLoggedOnceAndNeverFails) {
    struct Case {
        const char* what;
        std::string name;
        bool undecodable;
    };
    const Case cases[] = {
        {"missing file", "audio/missing.mp3", false},
        {"name leaving the asset root", "../game_bgm.mp3", false},
        {"file that does not decode", kClick, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // The unary plus turns the lambda into a function pointer, without which it and nullptr
        // have no common type for the conditional. A function pointer cannot carry captures, so
        // the lambda names kClick instead of reading `c.name`.
        AudioEngine& audio = start(
            c.undecodable ? +[](RecordingAudioBackend& r) { r.failLoading(kClick); } : nullptr);
        audio.preloadEffect(c.name);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(audio.playEffect(c.name), 0u);
        audio.playBackgroundMusic(c.name, true);
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
        EXPECT_TRUE(recorder->effectsPlayed().empty());
        EXPECT_TRUE(recorder->musicPlayed().empty());
        Lines lines = log.tagged("audio");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.name), std::string::npos) << lines[0];
        // Other sounds are not affected.
        EXPECT_NE(audio.playEffect(kClick3), 0u);
    }
}

// start() leaves `recorder` null here, so only the engine's answers and the log can be checked.
// The one line is already there after construction, and the calls that follow, end() included,
// must not add another.
TEST_F(AudioEngineTest, WithoutADeviceEverythingIsSilentAfterOneLine) {
    AudioEngine& audio = start([](RecordingAudioBackend& r) { r.failOpen(); });
    EXPECT_FALSE(audio.isAvailable());
    EXPECT_EQ(log.tagged("audio").size(), 1u);
    audio.preloadBackgroundMusic(kMusic);
    audio.playBackgroundMusic(kMusic, true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.preloadEffect(kClick);
    EXPECT_EQ(audio.playEffect(kClick), 0u);
    audio.setEffectsVolume(0.f);
    audio.pauseAllEffects();
    audio.stopBackgroundMusic(true);
    audio.end();
    EXPECT_EQ(log.tagged("audio").size(), 1u);
}

// Built directly because start() always supplies a backend. The sound files do exist, so the
// silence comes from the absent backend and not from a failed lookup.
TEST_F(AudioEngineTest, WithoutABackendEverythingIsSilentAfterOneLine) {
    AudioEngine audio(nullptr, &assets);
    EXPECT_FALSE(audio.isAvailable());
    audio.playBackgroundMusic(kMusic, true);
    EXPECT_EQ(audio.playEffect(kClick), 0u);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(log.tagged("audio").size(), 1u);
}

TEST_F(AudioEngineTest, EndStopsEverythingAndLaterCallsDoNothing) {
    AudioEngine& audio = start();
    audio.playBackgroundMusic(kMusic, true);
    audio.playEffect(kClick, true);
    audio.end();
    EXPECT_FALSE(audio.isAvailable());
    // Reading the recorder after end() relies on the engine closing its backend without destroying
    // it. The two plays have left more than three calls, so stepping back three from the end stays
    // in range.
    std::vector<AudioCall> tail(recorder->calls().end() - 3, recorder->calls().end());
    EXPECT_EQ(tail[0].op, AudioOp::StopEffects);
    EXPECT_EQ(tail[1].op, AudioOp::StopMusic);
    EXPECT_EQ(tail[2].op, AudioOp::Close);
    // A request that still reached the closed backend would raise this count.
    size_t before = recorder->calls().size();
    audio.playBackgroundMusic(kMusic, true);
    EXPECT_EQ(audio.playEffect(kClick), 0u);
    EXPECT_EQ(recorder->calls().size(), before);
}

// The second unload must leave no trace, so the transcript holds one unload line between two
// loads.
TEST_F(AudioEngineTest, AnUnloadedEffectIsLoadedAgainByItsNextPlay) {
    AudioEngine& audio = start();
    audio.preloadEffect(kClick);
    audio.unloadEffect(kClick);
    audio.unloadEffect(kClick);  // not loaded any more: nothing reaches the backend
    audio.playEffect(kClick);
    EXPECT_EQ(recorder->transcript(), (Lines{
                                          "load-effect audio/click2.mp3",
                                          "unload-effect audio/click2.mp3",
                                          "load-effect audio/click2.mp3",
                                          "play-effect audio/click2.mp3",
                                      }));
}

// The previous source is put back so that later tests do not find a pointer to this fixture's
// destroyed `assets`. The check is an EXPECT, which lets the restoring line run even when it
// fails.
TEST_F(AudioEngineTest, NamesResolveThroughTheInstalledAssetsWhenNoneAreGiven) {
    AssetSource* previous = services().assets;
    services().assets = &assets;
    AudioEngine audio(std::make_unique<RecordingAudioBackend>());
    EXPECT_NE(audio.playEffect(kClick), 0u);
    services().assets = previous;
}

TEST(RecordingAudioBackend, MusicPositionMovesOnlyWhilePlaying) {
    RecordingAudioBackend recorder;
    recorder.advance(1.0);
    EXPECT_DOUBLE_EQ(recorder.musicPosition(), 0.0);
    recorder.playMusic(kMusic, true);
    recorder.advance(0.5);
    recorder.pauseMusic();
    EXPECT_EQ(recorder.musicState(), MusicState::Paused);
    recorder.advance(5.0);
    recorder.resumeMusic();
    recorder.advance(0.25);
    // Only 0.5 and 0.25 count: the second before any music and the 5 s while paused add nothing.
    EXPECT_DOUBLE_EQ(recorder.musicPosition(), 0.75);
    // The backend restarts a track that is already playing. Leaving it undisturbed is the engine's
    // doing, so the engine must not pass such a request on.
    recorder.playMusic(kMusic, true);
    EXPECT_DOUBLE_EQ(recorder.musicPosition(), 0.0) << "playing starts from the beginning";
    recorder.stopMusic(false);
    EXPECT_EQ(recorder.musicState(), MusicState::Stopped);
    EXPECT_TRUE(recorder.musicName().empty());
}

// The music starts before recording is switched off, so its name and state must outlive the
// forgotten calls. After recording resumes, the transcript holds the resume alone, because the
// pause fell in the unrecorded stretch.
TEST(RecordingAudioBackend, WithoutKeptCallsTheStateStillFollowsTheCalls) {
    RecordingAudioBackend recorder;
    recorder.playMusic(kMusic, true);
    recorder.keepCalls(false);
    EXPECT_TRUE(recorder.calls().empty()) << "the calls so far are forgotten too";
    const unsigned unkept = recorder.playEffect(kClick, false, 1.f, 0.f, 1.f, 1.f);
    recorder.pauseMusic();
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_EQ(recorder.musicState(), MusicState::Paused);
    EXPECT_EQ(recorder.musicName(), kMusic);

    recorder.keepCalls(true);
    recorder.resumeMusic();
    EXPECT_EQ(recorder.transcript(),
              std::vector<std::string>{"resume-music " + std::string(kMusic)});
    EXPECT_NE(recorder.playEffect(kClick, false, 1.f, 0.f, 1.f, 1.f), unkept)
        << "an effect played unrecorded still took its id";
}

}  // namespace
}  // namespace eng
