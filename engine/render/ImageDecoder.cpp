#include "engine/render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/platform/AssetSource.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t kCczHeaderSize = 16;
constexpr size_t kPvrHeaderSize = 52;
constexpr uint32_t kPvrVersion = 0x03525650;
constexpr uint64_t kPvrRgba8888 = 0x0808080861626772ull;
// PVR metadata is a few small blocks; more means a damaged or hostile header, which would
// otherwise make us inflate up to 4 GB of it.
constexpr uint32_t kMaxPvrMetaBytes = 1u << 20;

std::optional<Image> fail(const std::string& what, const std::string& reason, std::string* error) {
    std::string message = what + ": " + reason;
    if (error) {
        *error = message;
    } else {
        Log::print(Log::Level::Error, "image", "%s", message.c_str());
    }
    return std::nullopt;
}

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint64_t le64(const uint8_t* p) {
    return uint64_t{le32(p)} | (uint64_t{le32(p + 4)} << 32);
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Inflates until `out` holds `want` bytes in total (or the stream ends or breaks).
int inflateInto(z_stream& zs, std::vector<uint8_t>& out, size_t want) {
    // Grow in steps rather than trusting the header's size up front: a hostile file can claim
    // a huge image and carry a tiny stream.
    constexpr size_t kStep = 1 << 20;
    int rc = Z_OK;
    while (out.size() < want && rc == Z_OK) {
        size_t have = out.size();
        size_t grow = std::min(kStep, want - have);
        out.resize(have + grow);
        zs.next_out = out.data() + have;
        zs.avail_out = static_cast<uInt>(grow);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(have + grow - zs.avail_out);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0)
            break;
    }
    return rc;
}

// Walks the chunks from the signature to "IEND" and returns what is wrong with them, if
// anything. libpng trusts chunk lengths: one that runs past the end of the bytes makes it read
// nothing for ever (seen: minutes at full speed, then a stream of warnings), so the structure
// is checked before it gets the bytes.
std::optional<std::string> pngChunkProblem(std::span<const uint8_t> bytes) {
    size_t at = 8;
    while (true) {
        if (bytes.size() - at < 12)
            return "truncated PNG (no end chunk)";
        const uint32_t length = be32(bytes.data() + at);
        std::string type(bytes.data() + at + 4, bytes.data() + at + 8);
        for (char& c : type) c = (c >= 0x20 && c < 0x7f) ? c : '?';  // damage may be unprintable
        if (length > 0x7fffffffu || length > bytes.size() - at - 12)
            return "PNG chunk \"" + type + "\" runs past the end of the file";
        at += 12 + length;
        if (type == "IEND")
            return std::nullopt;
    }
}

// What is wrong with ".pvr.ccz" `bytes`, found while inflating them band by band for `band`
// (see ImageDecoder::decodePvrCczBands); nothing when they decoded whole.
std::optional<std::string> inflatePvrBands(std::span<const uint8_t> bytes,
                                           const ImageDecoder::SizeKnown& sized, int bandRows,
                                           const ImageDecoder::BandReady& band) {
    auto refuse = [](const std::string& reason) { return std::optional<std::string>(reason); };
    if (bytes.size() < kCczHeaderSize)
        return refuse("ccz too short for its header");
    const uint8_t* b = bytes.data();
    if (std::memcmp(b, "CCZ!", 4) != 0)
        return refuse("not a ccz file (bad magic)");
    if (be16(b + 4) != 0)
        return refuse("unknown ccz compression type");
    if (be16(b + 6) != 2)
        return refuse("unsupported ccz version");
    uint32_t total = be32(b + 12);
    if (total < kPvrHeaderSize)
        return refuse("ccz payload too short for a PVR");

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return refuse("zlib init failed");
    zs.next_in = const_cast<Bytef*>(b + kCczHeaderSize);
    zs.avail_in = static_cast<uInt>(bytes.size() - kCczHeaderSize);
    std::vector<uint8_t> pvr;
    auto done = [&](const std::string& reason) {
        inflateEnd(&zs);
        return refuse(reason);
    };

    int rc = inflateInto(zs, pvr, kPvrHeaderSize);
    if (pvr.size() < kPvrHeaderSize)
        return done("truncated or corrupt stream (PVR header)");
    const uint8_t* h = pvr.data();
    if (le32(h) != kPvrVersion)
        return done("not a PVR v3 texture");
    if (le32(h + 4) != 0)
        return done("PVR flags not supported (premultiplied?)");
    if (le64(h + 8) != kPvrRgba8888)
        return done("PVR pixel format is not RGBA8888");
    uint32_t height = le32(h + 24);
    uint32_t width = le32(h + 28);
    if (width == 0 || height == 0 || width > ImageDecoder::kMaxSide ||
        height > ImageDecoder::kMaxSide) {
        return done("PVR size " + std::to_string(width) + "x" + std::to_string(height) +
                    " out of range");
    }
    if (le32(h + 32) != 1 || le32(h + 36) != 1 || le32(h + 40) != 1 || le32(h + 44) != 1) {
        return done("PVR depth, surfaces, faces and mipmaps must all be 1");
    }
    uint32_t meta = le32(h + 48);
    if (meta > kMaxPvrMetaBytes)
        return done("PVR metadata of " + std::to_string(meta) + " bytes is implausibly large");
    uint64_t expected = kPvrHeaderSize + uint64_t{meta} + uint64_t{width} * height * 4;
    if (expected != total)
        return done("length mismatch between ccz header and PVR contents");
    if (sized)
        sized(static_cast<int>(width), static_cast<int>(height));

    // The metadata is skipped; the pixels are inflated a band at a time into one buffer.
    rc = inflateInto(zs, pvr, kPvrHeaderSize + meta);
    if (pvr.size() < kPvrHeaderSize + meta)
        return done("truncated or corrupt stream");
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const int rowsPerBand = std::clamp(bandRows, 1, static_cast<int>(height));
    std::vector<uint8_t> rows;
    for (int y = 0; y < static_cast<int>(height); y += rowsPerBand) {
        const int count = std::min(rowsPerBand, static_cast<int>(height) - y);
        rows.clear();
        if (rc == Z_OK)
            rc = inflateInto(zs, rows, rowBytes * count);
        if (rows.size() < rowBytes * count)
            return done("truncated or corrupt stream");
        if (!band(y, count, rows.data()))
            return done("decoding stopped");
    }
    if (rc != Z_STREAM_END) {
        // The stream must end exactly here: more data means the lengths lie.
        uint8_t extra = 0;
        zs.next_out = &extra;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_STREAM_END || zs.avail_out == 0) {
            return done("stream longer than its declared length, or corrupt");
        }
    }
    inflateEnd(&zs);
    return std::nullopt;
}

}  // namespace

std::optional<Image> ImageDecoder::decodePng(std::span<const uint8_t> bytes,
                                             const std::string& what, std::string* error,
                                             const SizeKnown& sized) {
    // Check the signature and the header's size ourselves before handing bytes to the decoder,
    // so a hostile size never reaches an allocation.
    if (bytes.size() < 33)
        return fail(what, "not a PNG (too short)", error);
    if (std::memcmp(bytes.data(), kPngSignature, 8) != 0) {
        return fail(what, "not a PNG (bad signature)", error);
    }
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return fail(what, "PNG without a header chunk", error);
    }
    uint32_t w = be32(bytes.data() + 16);
    uint32_t h = be32(bytes.data() + 20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        return fail(what,
                    "PNG size " + std::to_string(w) + "x" + std::to_string(h) + " out of range",
                    error);
    }
    if (auto problem = pngChunkProblem(bytes))
        return fail(what, *problem, error);
    if (sized)
        sized(static_cast<int>(w), static_cast<int>(h));
    static std::once_flag imgInit;
    std::call_once(imgInit, [] { IMG_Init(IMG_INIT_PNG); });
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw)
        return fail(what, std::string("cannot read PNG: ") + SDL_GetError(), error);
    SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    if (!loaded)
        return fail(what, std::string("PNG decode failed: ") + IMG_GetError(), error);
    // A picture with an alpha channel usually comes in our byte order already: a converted copy
    // would be one more whole picture in memory at once.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (!rgba)
        return fail(what, std::string("PNG convert failed: ") + SDL_GetError(), error);
    Image img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < img.height; ++y) {
        std::memcpy(img.rgba.data() + static_cast<size_t>(y) * img.width * 4,
                    src + static_cast<size_t>(y) * rgba->pitch, static_cast<size_t>(img.width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

std::optional<Image> ImageDecoder::decodePvrCcz(std::span<const uint8_t> bytes,
                                                const std::string& what, std::string* error,
                                                const SizeKnown& sized) {
    Image img;
    auto size = [&](int width, int height) {
        img.width = width;
        img.height = height;
        // Room for the whole picture at once (growing copies it over and over and touches
        // twice the memory), but no more than the stream can inflate to: zlib expands at most
        // about 1032 to 1, so a tiny stream claiming a huge picture gets a small reservation.
        constexpr size_t kMaxInflateRatio = 1032;
        const size_t pixelBytes = static_cast<size_t>(width) * height * 4;
        img.rgba.reserve(std::min(pixelBytes, bytes.size() * kMaxInflateRatio + (size_t{1} << 16)));
        if (sized)
            sized(width, height);
    };
    auto band = [&](int, int rows, const uint8_t* rgba) {
        img.rgba.insert(img.rgba.end(), rgba, rgba + static_cast<size_t>(rows) * img.width * 4);
        return true;
    };
    constexpr int kBandRows = 64;
    if (std::optional<std::string> problem = inflatePvrBands(bytes, size, kBandRows, band))
        return fail(what, *problem, error);
    return img;
}

bool ImageDecoder::decodePvrCczBands(std::span<const uint8_t> bytes, const std::string& what,
                                     std::string* error, const SizeKnown& sized, int bandRows,
                                     const BandReady& band) {
    if (std::optional<std::string> problem = inflatePvrBands(bytes, sized, bandRows, band)) {
        fail(what, *problem, error);
        return false;
    }
    return true;
}

bool ImageDecoder::decodeFileBands(const AssetSource& assets, const std::string& name,
                                   std::string* error, const SizeKnown& sized, int bandRows,
                                   const BandReady& band) {
    std::string why;
    auto bytes = assets.read(name, why);
    if (!bytes) {
        fail(name, "cannot read file: " + why, error);
        return false;
    }
    return decodePvrCczBands(*bytes, name, error, sized, bandRows, band);
}

std::optional<Image> ImageDecoder::decodeBytes(std::span<const uint8_t> bytes,
                                               const std::string& name, std::string* error,
                                               const SizeKnown& sized) {
    if (endsWith(name, ".pvr.ccz"))
        return decodePvrCcz(bytes, name, error, sized);
    return decodePng(bytes, name, error, sized);
}

std::optional<Image> ImageDecoder::decodeFile(const AssetSource& assets, const std::string& name,
                                              std::string* error, const SizeKnown& sized) {
    std::string why;
    auto bytes = assets.read(name, why);
    if (!bytes)
        return fail(name, "cannot read file: " + why, error);
    return decodeBytes(*bytes, name, error, sized);
}

}  // namespace eng
