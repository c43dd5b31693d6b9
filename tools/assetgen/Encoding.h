#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

// Byte-level encoders for what the game reads: straight-alpha RGBA, PNG, ".pvr.ccz", gzip and
// base64. Every output depends only on its input, so the build is reproducible.
namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

/// Copies a premultiplied ARGB32 surface into straight-alpha RGBA bytes, rows top to bottom.
Bytes straightRgba(cairo_surface_t* surface);
/// Encodes a surface as PNG bytes (straight alpha, as cairo writes it).
Bytes pngBytes(cairo_surface_t* surface);
/// Wraps w x h straight RGBA pixels in a PVR v3 RGBA8888 file inside a zlib "CCZ!" container.
Bytes pvrCcz(const Bytes& rgba, int w, int h);
/// A gzip stream of `data` with a zero timestamp.
Bytes gzip(const Bytes& data);
/// Standard base64 with padding and no line breaks.
std::string base64(const Bytes& data);

/// Writes `data` to `path`, creating its folders; false (with a message) on failure.
bool writeFile(const std::string& path, const Bytes& data);
bool writeFile(const std::string& path, const std::string& text);

}  // namespace assetgen
