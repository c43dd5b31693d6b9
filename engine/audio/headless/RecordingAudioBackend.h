#pragma once
// AudioBackend for tests and silent runs: plays nothing, records every call in order (unless told
// that nothing will read them) and keeps the music's state and a simulated position that advance()
// moves forward while the music plays.

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

enum class AudioOp {
    Open,
    Close,
    LoadMusic,
    PlayMusic,
    PauseMusic,
    ResumeMusic,
    StopMusic,
    MusicVolume,
    LoadEffect,
    UnloadEffect,
    PlayEffect,
    StopEffect,
    PauseEffects,
    ResumeEffects,
    StopEffects,
    EffectsVolume,
};

/// One recorded call; fields a call does not have keep their defaults.
struct AudioCall {
    AudioOp op = AudioOp::Open;
    std::string name = {};
    bool loop = false;
    float pitch = 1.f;
    float pan = 0.f;
    float gain = 1.f;
    // Effects volume when the call was made (PlayEffect), or the new volume (the *Volume ops).
    float volume = 1.f;
    // Id handed out (PlayEffect) or addressed (StopEffect); for StopMusic, 1 when released.
    unsigned id = 0;
};

enum class MusicState { Stopped, Playing, Paused };

class RecordingAudioBackend : public AudioBackend {
  public:
    bool open(std::string& why) override;
    void close() override;

    bool loadMusic(const std::string& name, std::vector<uint8_t> bytes, std::string& why) override;
    void playMusic(const std::string& name, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool release) override;
    bool isMusicPlaying() const override { return musicState_ == MusicState::Playing; }
    void setMusicVolume(float volume) override;

    bool loadEffect(const std::string& name, std::vector<uint8_t> bytes, std::string& why) override;
    void unloadEffect(const std::string& name) override;
    unsigned playEffect(const std::string& name, bool loop, float pitch, float pan, float gain,
                        float effectsVolume) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    /// Every call so far, oldest first.
    const std::vector<AudioCall>& calls() const { return calls_; }
    /// Names of every played effect, in order (silent ones included).
    std::vector<std::string> effectsPlayed() const;
    /// Names of played effects that were audible (gain * effects volume > 0).
    std::vector<std::string> effectsHeard() const;
    /// Names of the music started, in order.
    std::vector<std::string> musicPlayed() const;
    /// Every call as one readable line, oldest first: effect plays and music calls interleaved
    /// as they happened (see describe()).
    std::vector<std::string> transcript() const;
    /// One call as text: the operation in kebab case, then its name, then "loop" for a looping
    /// play, "silent" for an effect played at zero level, or the new level of a volume call;
    /// e.g. "play-music audio/game_bgm.mp3 loop", "play-effect audio/click2.mp3 silent",
    /// "effects-volume 0".
    static std::string describe(const AudioCall& call);
    /// Forgets the recorded calls; state and position stay.
    void clearCalls() { calls_.clear(); }
    /// With false, forgets the calls so far and records no more (a long silent run that nobody
    /// inspects must not grow); state and position are kept either way. On by default.
    void keepCalls(bool keep) {
        keepCalls_ = keep;
        if (!keep)
            calls_ = {};
    }

    MusicState musicState() const { return musicState_; }
    /// Name of the current (playing or paused) music; empty when stopped.
    const std::string& musicName() const { return musicName_; }
    /// Seconds of music played since it last started.
    double musicPosition() const override { return musicPosition_; }
    /// Lets `seconds` of time pass for the music (only while it plays).
    void advance(double seconds);
    /// Files loaded so far (music and effects), by name, for checking what was decoded.
    const std::set<std::string>& loaded() const { return loaded_; }

    /// Makes the next open() fail, as with no audio device.
    void failOpen() { failOpen_ = true; }
    /// Makes loading `name` fail, as with an undecodable file.
    void failLoading(const std::string& name) { failing_.insert(name); }

  private:
    void record(AudioCall call) {
        if (keepCalls_)
            calls_.push_back(std::move(call));
    }

    std::vector<AudioCall> calls_;
    std::set<std::string> loaded_;
    std::set<std::string> failing_;
    MusicState musicState_ = MusicState::Stopped;
    std::string musicName_;
    double musicPosition_ = 0.0;
    unsigned nextId_ = 1;
    bool failOpen_ = false;
    bool keepCalls_ = true;
};

}  // namespace eng
