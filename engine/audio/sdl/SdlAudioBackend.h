#pragma once
// AudioBackend over SDL2_mixer: MP3 through libmpg123, music streamed from its file's bytes
// (kept in memory while it is loaded), effects decoded into chunks cached by name, both within
// SoundDecoder's bounds, per-channel volume and panning. Pitch is not supported by SDL2_mixer and
// is ignored. Works with SDL_AUDIODRIVER=dummy (silent but real mixing).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlAudioBackend : public AudioBackend {
  public:
    /// Mixer channels, i.e. effects that can sound at once; more are dropped (id 0).
    static constexpr int kChannels = 32;

    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool open(std::string& why) override;
    void close() override;

    bool loadMusic(const std::string& name, std::vector<uint8_t> bytes, std::string& why) override;
    void playMusic(const std::string& name, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool release) override;
    bool isMusicPlaying() const override;
    double musicPosition() const override;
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

  private:
    // The mixer reads the music's file bytes while it plays, so they live as long as it does.
    struct Music {
        Mix_Music* music = nullptr;
        std::vector<uint8_t> bytes;
    };
    struct Playing {
        unsigned id = 0;
        std::string name;
        float gain = 1.f;
    };

    // The channel that plays `id`, or -1.
    int channelOf(unsigned id) const;

    bool opened_ = false;
    std::map<std::string, Music> music_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<int, Playing> channels_;
    std::string currentMusic_;
    unsigned nextId_ = 1;
};

}  // namespace eng
