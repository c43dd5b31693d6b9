// The sound decoder on any bytes, as an effect and as music, on the dummy audio driver: a sound
// within its bounds or a refusal that says why.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/audio/sdl/SoundDecoder.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    static eng::SdlAudioBackend device;
    static const bool opened = [] {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string why;
        return device.open(why);
    }();
    fuzz::require(opened, "the dummy audio device opens");
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const double bytesPerSecond = double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8);

    std::string why;
    if (Mix_Chunk* chunk = eng::SoundDecoder::decodeEffect({data, size}, why)) {
        fuzz::require(chunk->alen <= bytesPerSecond * eng::SoundDecoder::kMaxEffectSeconds,
                      "an effect decodes to no more than its bound");
        Mix_FreeChunk(chunk);
    } else {
        fuzz::require(!why.empty(), "a refused effect says why");
    }
    why.clear();
    if (Mix_Music* music = eng::SoundDecoder::openMusic({data, size}, why)) {
        Mix_FreeMusic(music);
    } else {
        fuzz::require(!why.empty(), "refused music says why");
    }
    return 0;
}
