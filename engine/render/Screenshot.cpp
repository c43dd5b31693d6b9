#include "engine/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "engine/platform/Log.h"

namespace eng {

namespace {

// A write-only SDL stream appending to `bytes`; closing it frees only the stream.
SDL_RWops* growingStream(std::vector<uint8_t>& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto* out = static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1);
        // libpng only asks where it is; the stream cannot go back.
        return offset == 0 && whence != RW_SEEK_SET ? static_cast<Sint64>(out->size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<uint8_t>*>(self->hidden.unknown.data1);
        const auto* from = static_cast<const uint8_t*>(data);
        try {
            out->insert(out->end(), from, from + size * count);
        } catch (const std::bad_alloc&) {
            return 0;  // a failed write to the encoder, which must not unwind through it
        }
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

}  // namespace

bool savePng(const Image& image, const std::string& path) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::error("screenshot %s: no picture to save", path.c_str());
        return false;
    }
    // SDL only reads the pixels here, but its API wants a mutable pointer.
    std::vector<uint8_t> pixels = image.rgba;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::error("screenshot %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    // Encoded in memory and written here: SDL's file stream loses the errors of its last
    // buffered write and of the close, so a full disk left an empty file behind a success.
    std::vector<uint8_t> png;
    const int rc = IMG_SavePNG_RW(surface, growingStream(png), 1);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        Log::error("screenshot %s: cannot encode: %s", path.c_str(), IMG_GetError());
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        Log::error("screenshot %s: cannot write: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const bool written =
        std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        Log::error("screenshot %s: cannot write: %s", path.c_str(),
                   std::strerror(written ? errno : writeError));
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            std::filesystem::remove(path, ec);  // a cut-off picture is no screenshot
        return false;
    }
    return true;
}

bool saveScreenshot(RenderDevice& device, const std::string& path) {
    Image frame = device.readPixels();
    if (frame.empty()) {
        Log::error("screenshot %s: the device has no finished frame to read", path.c_str());
        return false;
    }
    // A screen shows no transparency: whatever alpha blending left in the frame is not part
    // of the picture.
    for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
    return savePng(frame, path);
}

}  // namespace eng
