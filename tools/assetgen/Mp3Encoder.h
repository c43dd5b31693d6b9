#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// Mono 44.1 kHz samples (-1..1) to a constant-bit-rate MP3 file without ID3 tags.
class Mp3Encoder {
  public:
    static constexpr int kSampleRate = 44100;

    /// Encodes `samples` at `kbps`; empty on an encoder failure.
    static std::vector<std::uint8_t> encode(const std::vector<float>& samples, int kbps);
};

}  // namespace assetgen
