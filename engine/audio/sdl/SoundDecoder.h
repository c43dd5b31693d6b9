#pragma once
// Sound files decoded from memory for SdlAudioBackend, within bounds that keep a damaged or
// hostile file from taking the memory: an effect is decoded whole into a chunk (a 6 MB file of
// silent 8 kbps MP3 frames decoded to more than a gigabyte), music streams from its bytes. A file
// past a bound is refused with the reason, before it is decoded where its length can be told
// first. The bounds are generous for the game's own sounds (effects of a few seconds and tens of
// kilobytes, a track of under half a minute and 340 KB).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SoundDecoder {
  public:
    /// Largest effect file accepted, in bytes.
    static constexpr size_t kMaxEffectBytes = AudioBackend::kMaxEffectBytes;
    /// Longest effect accepted once decoded, in seconds.
    static constexpr double kMaxEffectSeconds = 30.0;
    /// Largest music file accepted, in bytes.
    static constexpr size_t kMaxMusicBytes = AudioBackend::kMaxMusicBytes;
    /// Longest music accepted, in seconds.
    static constexpr double kMaxMusicSeconds = 30.0 * 60.0;

    /// The effect in `bytes` decoded for the open mixer, freed by the caller with
    /// Mix_FreeChunk; null, with `why`, when it breaks a bound or cannot be decoded.
    static Mix_Chunk* decodeEffect(std::span<const uint8_t> bytes, std::string& why);
    /// Music streaming from `bytes`, which must outlive it (Mix_FreeMusic first); null, with
    /// `why`, when it breaks a bound or cannot be decoded. Needs the open mixer.
    static Mix_Music* openMusic(std::span<const uint8_t> bytes, std::string& why);
};

}  // namespace eng
