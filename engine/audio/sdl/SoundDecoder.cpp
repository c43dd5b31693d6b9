/*
 * Turns sound bytes held in memory into SDL_mixer objects, refusing those past a size or length
 * bound with a reason in `why`. Both entry points check the byte count, then open a stream to
 * learn the length. An effect is then decoded whole and measured again, while music is returned as
 * the stream itself.
 */
#include "engine/audio/sdl/SoundDecoder.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

namespace eng {

namespace {

std::string megabytes(size_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f s", s);
    return text;
}

// The bytes are not copied, so they must outlive the result. The final 1 makes the mixer free the
// SDL_RWops itself.
Mix_Music* streamFrom(std::span<const uint8_t> bytes, std::string& why) {
    Mix_Music* music =
        Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!music)
        why = Mix_GetError();
    return music;
}

}  // namespace

Mix_Chunk* SoundDecoder::decodeEffect(std::span<const uint8_t> bytes, std::string& why) {
    if (bytes.size() > kMaxEffectBytes) {
        why = "larger than " + megabytes(kMaxEffectBytes) + ", too large for an effect";
        return nullptr;
    }
    // Its length first, from the streaming decoder, which holds a frame at a time.
    Mix_Music* probe = streamFrom(bytes, why);
    if (!probe)
        return nullptr;
    const double length = Mix_MusicDuration(probe);
    Mix_FreeMusic(probe);
    // A negative length means the decoder cannot tell. An effect is refused then, because it would
    // be decoded whole without knowing how much memory that takes.
    if (length < 0) {
        why = "its length cannot be told";
        return nullptr;
    }
    if (length > kMaxEffectSeconds) {
        why = "lasts " + seconds(length) + ", longer than the " + seconds(kMaxEffectSeconds) +
              " an effect may";
        return nullptr;
    }
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) {
        why = Mix_GetError();
        return nullptr;
    }
    // A file may claim a shorter length than its frames hold.
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const double bytesPerSecond =
        static_cast<double>(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    // At 44100 Hz, stereo and 16 bits, a second takes 176400 bytes, so 30 seconds end at 5292000.
    // The first test avoids a division by zero when no format was reported.
    if (bytesPerSecond > 0 && chunk->alen / bytesPerSecond > kMaxEffectSeconds) {
        why = "decodes to " + seconds(chunk->alen / bytesPerSecond) + ", longer than the " +
              seconds(kMaxEffectSeconds) + " an effect may";
        Mix_FreeChunk(chunk);
        return nullptr;
    }
    return chunk;
}

Mix_Music* SoundDecoder::openMusic(std::span<const uint8_t> bytes, std::string& why) {
    if (bytes.size() > kMaxMusicBytes) {
        why = "larger than " + megabytes(kMaxMusicBytes) + ", too large for music";
        return nullptr;
    }
    Mix_Music* music = streamFrom(bytes, why);
    if (!music)
        return nullptr;
    const double length = Mix_MusicDuration(music);
    // An unknown length is negative and passes: music is streamed, so it is not decoded whole into
    // memory.
    if (length > kMaxMusicSeconds) {
        why = "lasts " + seconds(length) + ", longer than the " + seconds(kMaxMusicSeconds) +
              " music may";
        Mix_FreeMusic(music);
        return nullptr;
    }
    return music;
}

}  // namespace eng
