/*
 * Turns mono float samples into an MP3 held in memory with LAME, in a fixed order: configure,
 * convert to 16-bit, encode, flush, then patch the first frame, closing the encoder handle on each
 * path that leaves after its creation.
 */
#include "Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

std::vector<std::uint8_t> Mp3Encoder::encode(const std::vector<float>& samples, int kbps) {
    lame_t lame = lame_init();
    if (lame == nullptr) {
        return {};
    }
    lame_set_in_samplerate(lame, kSampleRate);
    lame_set_out_samplerate(lame, kSampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 2);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }
    std::vector<short> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        // Full scale maps to 32000, short of the 16-bit limit of 32767; clamping first keeps a
        // sample of 1.5 from overflowing the short.
        return static_cast<short>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32000.0f));
    });
    // LAME's worst case for an encode call is 1.25 bytes per sample plus 7200; the extra 16384
    // leaves room for the flush.
    std::vector<std::uint8_t> out(pcm.size() * 5 / 4 + 7200 + 16384);
    const int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                     out.data(), static_cast<int>(out.size()));
    if (n < 0) {
        lame_close(lame);
        return {};
    }
    const int tail = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    if (tail < 0) {
        lame_close(lame);
        return {};
    }
    out.resize(static_cast<size_t>(n + tail));
    // The Info frame at the front carries the encoder delay and padding, so gapless players
    // can loop the music seamlessly; write its final contents now.
    std::vector<std::uint8_t> tag(8192);
    // Must follow the flush, when the totals are final; the tag replaces the frame LAME reserved
    // at the front.
    const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size()) {
        std::copy(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(tagSize), out.begin());
    }
    lame_close(lame);
    return out;
}

}  // namespace assetgen
