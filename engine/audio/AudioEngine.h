#pragma once
// Background music and sound effects by asset name. Audio is optional: when the device cannot
// be opened every call is a silent no-op (one line logged). A sound file that is missing or
// cannot be decoded is logged once by name and its calls do nothing. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace eng {

class AssetSource;

class AudioEngine {
  public:
    /// Takes ownership of `backend` and opens it. Sounds are read through `assets` when given,
    /// otherwise through services().assets at each call (the pointer is not owned).
    explicit AudioEngine(std::unique_ptr<AudioBackend> backend, AssetSource* assets = nullptr);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// Loads music `name` so the first play starts without a decoding pause.
    void preloadBackgroundMusic(const std::string& name);
    /// Plays music `name` from its start; when that same track is already playing (not
    /// paused) it goes on undisturbed, so scenes may ask for it every time they appear.
    void playBackgroundMusic(const std::string& name, bool loop);
    /// Pauses the music, keeping its position.
    void pauseBackgroundMusic();
    /// Resumes paused music where it stopped; does nothing unless paused.
    void resumeBackgroundMusic();
    /// Stops the music; with `releaseData` the decoded track is freed too.
    void stopBackgroundMusic(bool releaseData = false);
    /// True while music plays and is not paused.
    bool isBackgroundMusicPlaying() const;
    /// True while music is paused (and not stopped since).
    bool isBackgroundMusicPaused() const { return musicPaused_; }
    /// Seconds into the music playing or paused; 0 when none or without a device.
    double getBackgroundMusicPosition() const;
    /// The track last started (playing, paused or ended); empty after a stop.
    const std::string& getBackgroundMusic() const { return currentMusic_; }
    /// Music volume, clamped to 0..1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    /// Loads effect `name` ahead of its first play.
    void preloadEffect(const std::string& name);
    /// Frees effect `name`; a later play loads it again.
    void unloadEffect(const std::string& name);
    /// Plays effect `name` (loading it first if needed). pan -1..1; pitch other than 1 may be
    /// ignored by the backend. At effects volume 0 the effect is still started, silently.
    /// Returns the effect's id, or 0 when nothing could be played.
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.f,
                        float pan = 0.f, float gain = 1.f);
    /// Stops one effect by the id playEffect returned.
    void stopEffect(unsigned id);
    void pauseAllEffects();
    /// True from pauseAllEffects until resumeAllEffects or stopAllEffects.
    bool areEffectsPaused() const { return effectsPaused_; }
    void resumeAllEffects();
    void stopAllEffects();
    /// Effects volume, clamped to 0..1; also applies to effects already playing.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    /// Called with each effect or music track the game asks to play (`music` tells which), even
    /// when there is no device or the file is broken: what a run asked to hear, for dumps.
    using PlayObserver = std::function<void(const std::string& name, bool music)>;
    void setPlayObserver(PlayObserver observer) { observer_ = std::move(observer); }

    /// Stops everything and closes the device; every later call is a no-op.
    void end();
    /// False when there is no device (or after end()): calls are then silent no-ops.
    bool isAvailable() const { return available_; }

  private:
    // The bytes of sound `name`, or nothing (logged once per name) when it cannot be read.
    std::optional<std::vector<uint8_t>> soundBytes(const std::string& name, size_t maxBytes);
    bool ensureMusic(const std::string& name);
    bool ensureEffect(const std::string& name);
    void reportBroken(const std::string& name, const std::string& why);

    std::unique_ptr<AudioBackend> backend_;
    AssetSource* assets_;
    bool available_ = false;
    float effectsVolume_ = 1.f;
    float musicVolume_ = 1.f;
    std::string currentMusic_;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
    PlayObserver observer_;
    std::set<std::string> loadedMusic_;
    std::set<std::string> loadedEffects_;
    // Names that failed once: retrying would only repeat the same log line every frame.
    std::set<std::string> broken_;
};

}  // namespace eng
