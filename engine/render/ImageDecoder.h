#pragma once
// Turns picture files into straight-alpha RGBA images: PNG (through SDL_image) and ".pvr.ccz"
// (a zlib-compressed PVR v3 file of 8-bit RGBA). Input is untrusted: every length is checked,
// and any failure gives nullopt plus one message, never a crash. Safe on any thread when an
// `error` string is passed (nothing is logged then; the caller logs it where it likes).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/device/Image.h"

namespace eng {

class AssetSource;

class ImageDecoder {
  public:
    /// Largest width or height accepted, in pixels. The asset generator packs sheets of at most
    /// this side; it caps a decoded picture at 64 MB, whatever size a damaged header claims.
    static constexpr int kMaxSide = 4096;

    /// Told the picture's size once the header has been checked, before the pixels are
    /// decoded (on the decoding thread).
    using SizeKnown = std::function<void(int width, int height)>;

    /// Decodes PNG bytes. On failure: nullopt, and the reason goes to `error` if given, else
    /// to the log. `what` names the source in the message (e.g. the file name).
    static std::optional<Image> decodePng(std::span<const uint8_t> bytes,
                                          const std::string& what = "png",
                                          std::string* error = nullptr,
                                          const SizeKnown& sized = {});
    /// Decodes ".pvr.ccz" bytes; failure handling as decodePng.
    static std::optional<Image> decodePvrCcz(std::span<const uint8_t> bytes,
                                             const std::string& what = "pvr.ccz",
                                             std::string* error = nullptr,
                                             const SizeKnown& sized = {});
    /// Gets rows [firstRow, firstRow + rows) of the picture, straight-alpha RGBA, valid during
    /// the call only; false stops the decoding.
    using BandReady = std::function<bool(int firstRow, int rows, const uint8_t* rgba)>;
    /// Decodes ".pvr.ccz" bytes a band of at most `bandRows` rows at a time, top to bottom, so
    /// that the whole picture is never held here: `sized` once the header is checked, then
    /// `band` for each band. False on failure (as decodePvrCcz, possibly after some bands) or
    /// when `band` stopped it, with a reason in `error` if given.
    static bool decodePvrCczBands(std::span<const uint8_t> bytes, const std::string& what,
                                  std::string* error, const SizeKnown& sized, int bandRows,
                                  const BandReady& band);
    /// Reads the ".pvr.ccz" file `name` through `assets` and decodes it as decodePvrCczBands.
    static bool decodeFileBands(const AssetSource& assets, const std::string& name,
                                std::string* error, const SizeKnown& sized, int bandRows,
                                const BandReady& band);
    /// Decodes bytes by the extension of `name` (".pvr.ccz", otherwise PNG).
    static std::optional<Image> decodeBytes(std::span<const uint8_t> bytes, const std::string& name,
                                            std::string* error = nullptr,
                                            const SizeKnown& sized = {});
    /// Reads `name` through `assets` and decodes it by extension.
    static std::optional<Image> decodeFile(const AssetSource& assets, const std::string& name,
                                           std::string* error = nullptr,
                                           const SizeKnown& sized = {});
};

}  // namespace eng
