// Both picture decoders (PNG and ".pvr.ccz") on any bytes: an image within the size limit whose
// pixel buffer matches its size, or a refusal that says why.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/render/ImageDecoder.h"
#include "fuzz/FuzzSupport.h"

namespace {

void check(const std::optional<eng::Image>& image, const std::string& error) {
    if (!image) {
        fuzz::require(!error.empty(), "a refused picture says why");
        return;
    }
    fuzz::require(image->width > 0 && image->height > 0, "a decoded picture has pixels");
    fuzz::require(
        image->width <= eng::ImageDecoder::kMaxSide && image->height <= eng::ImageDecoder::kMaxSide,
        "a decoded picture is within the size limit");
    fuzz::require(image->rgba.size() == size_t(image->width) * size_t(image->height) * 4,
                  "the pixel buffer matches the size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::span<const uint8_t> bytes(data, size);
    std::string pngError;
    check(eng::ImageDecoder::decodePng(bytes, "png", &pngError), pngError);
    std::string pvrError;
    check(eng::ImageDecoder::decodePvrCcz(bytes, "pvr.ccz", &pvrError), pvrError);
    return 0;
}
