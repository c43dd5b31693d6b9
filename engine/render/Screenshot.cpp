#include "engine/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "engine/platform/Log.h"

namespace eng {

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
    const int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        Log::error("screenshot %s: cannot write: %s", path.c_str(), IMG_GetError());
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
