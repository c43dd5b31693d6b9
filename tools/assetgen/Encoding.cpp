/*
 * Converts cairo surfaces and byte buffers into file formats, and writes the results to disk.
 * straightRgba produces the tightly packed pixels that pvrCcz expects, and pvrCcz and gzip both
 * compress through deflateInto, differing in the window bits they pass. Encoders build their
 * result in a Bytes buffer by appending, so the order of the calls is the layout of the file. The
 * text overload of writeFile goes through the binary one, which holds the error handling.
 */
#include "Encoding.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace assetgen {

namespace {

// Lowest byte first, whatever the machine's own byte order: 0x61626772 is written as 72 67 62 61,
// the letters r, g, b, a.
void putLe32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Highest byte first, keeping the low `bytes` bytes of v: putBe(out, 2, 2) appends 00 02.
void putBe(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Write callback for cairo's PNG stream; closure is the Bytes being filled. cairo may call it many
// times, so it appends each piece.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Deflates `data` into `out` with the given zlib window bits (15 zlib, 31 gzip).
bool deflateInto(const Bytes& data, Bytes& out, int windowBits) {
    z_stream zs{};
    if (deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    // Compressed data goes after what `out` already holds, which lets pvrCcz put its header there
    // first.
    const size_t start = out.size();
    // deflate is called just once, so the buffer must hold the whole worst-case result from the
    // start; the spare part is cut off afterwards.
    out.resize(start + deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data() + start;
    zs.avail_out = static_cast<uInt>(out.size() - start);
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(start + zs.total_out);
    deflateEnd(&zs);
    // Only Z_STREAM_END means that the stream is complete; any other code means that deflate
    // stopped early.
    return rc == Z_STREAM_END;
}

}  // namespace

Bytes straightRgba(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Bytes out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // ARGB32 pixels are native 32-bit words, so shifting finds the channels on either byte
        // order. Rows are stepped by stride, which may be larger than w * 4, while the output has
        // no padding.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xff;
            unsigned g = (p >> 8) & 0xff;
            unsigned b = p & 0xff;
            // Undoes the premultiplication with rounding: a stored 64 at alpha 128 gives (64 * 255
            // + 64) / 128 = 128. Alpha 0 would divide by zero, and at 255 the value is already
            // right.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            std::uint8_t* o = out.data() + (static_cast<size_t>(y) * w + x) * 4;
            // A channel larger than its alpha would come out above 255; the cap keeps it from
            // wrapping round to a dark value.
            o[0] = static_cast<std::uint8_t>(std::min(r, 255u));
            o[1] = static_cast<std::uint8_t>(std::min(g, 255u));
            o[2] = static_cast<std::uint8_t>(std::min(b, 255u));
            o[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

Bytes pngBytes(cairo_surface_t* surface) {
    Bytes out;
    cairo_surface_write_to_png_stream(surface, appendBytes, &out);
    return out;
}

// `rgba` must hold w * h * 4 bytes; the size is not compared with w and h here.
Bytes pvrCcz(const Bytes& rgba, int w, int h) {
    Bytes pvr;
    // The header is thirteen 32-bit fields, 52 bytes. The height is written before the width.
    pvr.reserve(52 + rgba.size());
    putLe32(pvr, 0x03525650);  // PVR v3
    putLe32(pvr, 0);           // straight alpha
    putLe32(pvr, 0x61626772);  // channel order "rgba"
    putLe32(pvr, 0x08080808);  // eight bits each
    putLe32(pvr, 0);           // linear RGB
    putLe32(pvr, 0);           // unsigned normalised bytes
    putLe32(pvr, static_cast<std::uint32_t>(h));
    putLe32(pvr, static_cast<std::uint32_t>(w));
    putLe32(pvr, 1);  // depth
    putLe32(pvr, 1);  // surfaces
    putLe32(pvr, 1);  // faces
    putLe32(pvr, 1);  // mipmaps
    putLe32(pvr, 0);  // metadata bytes
    pvr.insert(pvr.end(), rgba.begin(), rgba.end());

    Bytes out{'C', 'C', 'Z', '!'};
    putBe(out, 0, 2);  // zlib
    putBe(out, 2, 2);  // version
    putBe(out, 0, 4);  // reserved
    // The container's fields are big-endian, unlike those of the PVR header inside it. This one is
    // the size before compression.
    putBe(out, static_cast<std::uint32_t>(pvr.size()), 4);
    deflateInto(pvr, out, 15);
    return out;
}

Bytes gzip(const Bytes& data) {
    Bytes out;
    deflateInto(data, out, 31);
    return out;
}

std::string base64(const Bytes& data) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    // Takes three bytes as one 24-bit number and cuts it into four 6-bit digits. Missing bytes
    // count as zero and their digits become '=': the single byte 0x4D gives 19, 16 and two pads,
    // "TQ==".
    for (size_t i = 0; i < data.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{data[i]} << 16) |
                                (i + 1 < data.size() ? std::uint32_t{data[i + 1]} << 8 : 0) |
                                (i + 2 < data.size() ? std::uint32_t{data[i + 2]} : 0);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < data.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

bool writeFile(const std::string& path, const Bytes& data) {
    std::error_code ec;
    const std::filesystem::path p(path);
    if (p.has_parent_path()) {
        // The error code is not checked here, because a missing folder makes the open below fail
        // and is reported there.
        std::filesystem::create_directories(p.parent_path(), ec);
    }
    std::ofstream file(p, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
    // Closing flushes the last buffered bytes, so the stream must be tested after this to notice a
    // full disk.
    file.close();
    if (!file) {
        std::fprintf(stderr, "assetgen: error: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& text) {
    return writeFile(path, Bytes(text.begin(), text.end()));
}

}  // namespace assetgen
