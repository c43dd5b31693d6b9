#pragma once
// The seam between AudioEngine and a sound device. AudioEngine reads the sounds' bytes through
// the asset source, keeps the volumes and decides what reaches the backend; a backend only loads,
// plays and mixes. Backends: SdlAudioBackend (SDL2_mixer) and RecordingAudioBackend (tests). All
// calls come from the main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
  public:
    /// Largest effect file read for a backend, in bytes: an effect is decoded whole, so a big
    /// file of near-empty frames would take gigabytes. Generous for the game's own (tens of KB).
    static constexpr size_t kMaxEffectBytes = size_t{2} << 20;
    /// Largest music file read for a backend, in bytes (the game's own track is 340 KB).
    static constexpr size_t kMaxMusicBytes = size_t{32} << 20;

    virtual ~AudioBackend() = default;

    /// Opens the device. On failure returns false with `why` set and logs nothing (the caller
    /// writes the one line), and the backend stays unusable.
    virtual bool open(std::string& why) = 0;
    /// Releases every sound and the device; the backend may not be used afterwards.
    virtual void close() = 0;

    /// Loads (and caches by `name`) the music whose file holds `bytes`, keeping them while it
    /// may play; false with `why` set when it cannot be decoded (the caller logs it).
    virtual bool loadMusic(const std::string& name, std::vector<uint8_t> bytes,
                           std::string& why) = 0;
    /// Plays loaded music `name` from its start, looping for ever when `loop`.
    virtual void playMusic(const std::string& name, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    /// Halts the music; with `release` its data is freed and must be loaded again.
    virtual void stopMusic(bool release) = 0;
    /// True while music plays and is not paused.
    virtual bool isMusicPlaying() const = 0;
    /// Seconds into the current track (playing or paused); 0 when none or when unknown.
    virtual double musicPosition() const = 0;
    /// Music volume 0..1.
    virtual void setMusicVolume(float volume) = 0;

    /// Loads (and caches by `name`) the effect whose file holds `bytes`; false with `why` set
    /// when it cannot be decoded (the caller logs it).
    virtual bool loadEffect(const std::string& name, std::vector<uint8_t> bytes,
                            std::string& why) = 0;
    /// Frees the cached effect `name`, stopping it where it plays.
    virtual void unloadEffect(const std::string& name) = 0;
    /// Starts loaded effect `name`; pan -1 (left) .. 1 (right); the audible level is
    /// gain * effectsVolume. Returns a non-zero id, or 0 when it could not start.
    virtual unsigned playEffect(const std::string& name, bool loop, float pitch, float pan,
                                float gain, float effectsVolume) = 0;
    /// Stops one playing effect by id; unknown ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    /// New effects volume 0..1, applied to effects already playing as well.
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace eng
