/*
 * Plays music and effects through SDL_mixer. Loading turns file bytes into mixer objects kept by
 * name in music_ and chunks_; playing looks them up there, and close() frees them before the mixer
 * shuts down. channels_ remembers the last effect started on a channel and so links the ids given
 * to callers to mixer channels. Its entries outlive effects that end by themselves, which is why
 * channelOf() and setEffectsVolume() also ask Mix_Playing.
 */
#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/audio/sdl/QuietStderr.h"
#include "engine/audio/sdl/SoundDecoder.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

// MIX_MAX_VOLUME is 128, so 0.5 becomes 64. The clamp matters beyond loudness: SDL_mixer takes a
// negative volume as a query and would leave the old one in place.
int mixerVolume(float level) {
    return static_cast<int>(std::lround(std::clamp(level, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioBackend::~SdlAudioBackend() {
    close();
}

// Brings up SDL audio, then the mixer. A failure undoes the steps already done and leaves opened_
// false, so open() can be tried again.
bool SdlAudioBackend::open(std::string& why) {
    if (opened_)
        return true;
    bool mp3 = true;
    std::string mp3Error;
    {
        // Only our own line about the outcome reaches the terminal, not the libraries' noise.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = std::string("SDL audio: ") + SDL_GetError();
            return false;
        }
        // Missing MP3 support is not fatal. The error text is copied at once because later calls
        // may replace it, and it is logged only after `quiet` is gone and stderr is restored.
        if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
            mp3 = false;
            mp3Error = Mix_GetError();
        }
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            why = std::string("mixer: ") + Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    if (!mp3) {
        // WAV effects still work; MP3 files will fail to load and say so one by one.
        Log::print(Log::Level::Warn, "audio", "MP3 decoding unavailable: %s", mp3Error.c_str());
    }
    Mix_AllocateChannels(kChannels);
    opened_ = true;
    return true;
}

void SdlAudioBackend::close() {
    if (!opened_)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Mixer objects are freed before the maps are cleared, because music still reads the bytes
    // held in music_, and before Mix_CloseAudio.
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [name, music] : music_) Mix_FreeMusic(music.music);
    chunks_.clear();
    music_.clear();
    channels_.clear();
    currentMusic_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened_ = false;
}

bool SdlAudioBackend::loadMusic(const std::string& name, std::vector<uint8_t> bytes,
                                std::string& why) {
    if (!opened_) {
        why = "audio is closed";
        return false;
    }
    // A name already loaded keeps its first data; the new bytes are dropped unread.
    if (music_.count(name))
        return true;
    // A vector's heap data stays where it is when the vector is moved into the map.
    Music entry{nullptr, std::move(bytes)};
    entry.music = SoundDecoder::openMusic(entry.bytes, why);
    if (!entry.music)
        return false;
    music_.emplace(name, std::move(entry));
    return true;
}

void SdlAudioBackend::playMusic(const std::string& name, bool loop) {
    auto it = music_.find(name);
    if (!opened_ || it == music_.end())
        return;
    // The count here is the number of plays, with -1 for endless. Mix_PlayChannel counts extra
    // repeats instead, hence its 0 for a single play.
    if (Mix_PlayMusic(it->second.music, loop ? -1 : 1) != 0) {
        Log::print(Log::Level::Warn, "audio", "cannot play '%s': %s", name.c_str(), Mix_GetError());
        return;
    }
    currentMusic_ = name;
}

void SdlAudioBackend::pauseMusic() {
    if (opened_)
        Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (opened_)
        Mix_ResumeMusic();
}

void SdlAudioBackend::stopMusic(bool release) {
    if (!opened_)
        return;
    Mix_HaltMusic();
    if (release) {
        // currentMusic_ still names a track that ended by itself, so that one can be released too.
        // Erasing the entry frees its bytes, so Mix_FreeMusic comes first.
        auto it = music_.find(currentMusic_);
        if (it != music_.end()) {
            Mix_FreeMusic(it->second.music);
            music_.erase(it);
        }
    }
    currentMusic_.clear();
}

bool SdlAudioBackend::isMusicPlaying() const {
    // Mix_PlayingMusic stays true while paused; paused music is not playing to the game.
    return opened_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

double SdlAudioBackend::musicPosition() const {
    if (!opened_ || Mix_PlayingMusic() == 0)
        return 0.0;
    // Null asks about the track playing; -1 where its decoder cannot tell.
    const double seconds = Mix_GetMusicPosition(nullptr);
    return seconds > 0 ? seconds : 0.0;
}

void SdlAudioBackend::setMusicVolume(float volume) {
    if (opened_)
        Mix_VolumeMusic(mixerVolume(volume));
}

bool SdlAudioBackend::loadEffect(const std::string& name, std::vector<uint8_t> bytes,
                                 std::string& why) {
    if (!opened_) {
        why = "audio is closed";
        return false;
    }
    if (chunks_.count(name))
        return true;
    // The chunk is decoded whole here, so the bytes may go afterwards.
    Mix_Chunk* chunk = SoundDecoder::decodeEffect(bytes, why);
    if (!chunk)
        return false;
    chunks_[name] = chunk;
    return true;
}

void SdlAudioBackend::unloadEffect(const std::string& name) {
    auto it = chunks_.find(name);
    if (!opened_ || it == chunks_.end())
        return;
    // The mixer would read freed memory if a channel still played the chunk.
    for (auto ch = channels_.begin(); ch != channels_.end();) {
        // The entry may belong to an effect that has already ended; halting its channel is
        // harmless, since a reused channel would carry the newer effect's name.
        if (ch->second.name == name) {
            Mix_HaltChannel(ch->first);
            ch = channels_.erase(ch);
        } else {
            ++ch;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

unsigned SdlAudioBackend::playEffect(const std::string& name, bool loop, float /*pitch*/, float pan,
                                     float gain, float effectsVolume) {
    auto it = chunks_.find(name);
    if (!opened_ || it == chunks_.end())
        return 0;
    int channel = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (channel < 0)
        return 0;  // every channel busy: this one is dropped
    Mix_Volume(channel, mixerVolume(gain * effectsVolume));
    // Centre pan unregisters the panning effect, so a reused channel starts centred again.
    float p = std::clamp(pan, -1.f, 1.f);
    // Panning only lowers the opposite side: pan 0.5 gives left 128 and right 255, pan -1 gives
    // left 255 and right 0.
    auto left = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - p)));
    auto right = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + p)));
    Mix_SetPanning(channel, left, right);
    unsigned id = nextId_++;
    // Zero tells the caller that nothing was played, so the counter skips it when it wraps around.
    if (nextId_ == 0)
        nextId_ = 1;
    channels_[channel] = Playing{id, name, gain};
    return id;
}

int SdlAudioBackend::channelOf(unsigned id) const {
    for (const auto& [channel, playing] : channels_) {
        // An ended effect keeps its entry until the channel is reused, so a matching id alone is
        // not enough. Mix_Playing also counts paused channels, so a paused effect can still be
        // stopped.
        if (playing.id == id && Mix_Playing(channel))
            return channel;
    }
    return -1;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel < 0)
        return;
    Mix_HaltChannel(channel);
    channels_.erase(channel);
}

void SdlAudioBackend::pauseAllEffects() {
    if (opened_)
        Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    if (opened_)
        Mix_Resume(-1);
}

void SdlAudioBackend::stopAllEffects() {
    if (!opened_)
        return;
    Mix_HaltChannel(-1);
    channels_.clear();
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    if (!opened_)
        return;
    // Rescales from the gain stored at play time: gain 0.5 at volume 0.5 gives 0.25, a mixer level
    // of 32. The volume itself is not kept; playEffect() receives it from its caller.
    for (const auto& [channel, playing] : channels_) {
        if (Mix_Playing(channel))
            Mix_Volume(channel, mixerVolume(playing.gain * volume));
    }
}

}  // namespace eng
