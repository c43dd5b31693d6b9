#include "engine/device/SdlWindowDevice.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/Log.h"

namespace eng {

namespace {

// The renderer of the driver named `driver` (empty: SDL's first accelerated one, else its
// software one) for `window`; null, with SDL's error set, when there is none.
SDL_Renderer* makeRenderer(SDL_Window* window, const std::string& driver) {
    if (driver.empty()) {
        SDL_Renderer* renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        return renderer ? renderer : SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    std::string known;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) != 0)
            continue;
        if (driver == info.name)
            return SDL_CreateRenderer(window, i, SDL_RENDERER_TARGETTEXTURE);
        known += known.empty() ? info.name : std::string(", ") + info.name;
    }
    SDL_SetError("SDL has no renderer '%s' here (it has %s)", driver.c_str(), known.c_str());
    return nullptr;
}

// The browser shows the canvas only once the page has control again, and a capture reads it
// before then: a frame drawn straight onto it needs no copy. Drawing into a texture would cost
// more there than a copy: WebGL checks each switch to it by waiting for the drawing before.
#ifdef __EMSCRIPTEN__
constexpr bool kOffscreen = false;
#else
constexpr bool kOffscreen = true;
#endif

}  // namespace

std::unique_ptr<SdlWindowDevice> SdlWindowDevice::create(const std::string& title, int width,
                                                         int height, bool crisp,
                                                         const std::string& renderer,
                                                         bool keepFrames) {
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::print(Log::Level::Error, "device", "window device: no window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdlRenderer = makeRenderer(window, renderer);
    if (!sdlRenderer) {
        Log::print(Log::Level::Error, "device", "window device: no renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    std::unique_ptr<SdlWindowDevice> device(
        new SdlWindowDevice(window, sdlRenderer, crisp, keepFrames));
    device->driver_ = device->rendererName();
    return device;
}

SdlWindowDevice::SdlWindowDevice(SDL_Window* window, SDL_Renderer* renderer, bool crisp,
                                 bool keepFrames)
    : SdlRendererDevice(renderer, kOffscreen && keepFrames),
      window_(window),
      crisp_(crisp),
      keepFrames_(keepFrames) {}

SdlWindowDevice::~SdlWindowDevice() {
    shutdown();
    SDL_DestroyWindow(window_);
}

void SdlWindowDevice::setMinimumSize(int width, int height) {
    SDL_SetWindowMinimumSize(window_, width, height);
}

bool SdlWindowDevice::setIcon(const std::vector<uint8_t>& png) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* icon = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw)
        SDL_RWclose(rw);
    if (!icon)
        return false;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

void SdlWindowDevice::toggleFullscreen() {
    // The desktop's own mode: no mode switch, and the letterbox fills the rest.
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlWindowDevice::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool SdlWindowDevice::keepsLastFrame() const {
    return keptLast_;
}

void SdlWindowDevice::keepNextFrame() {
    keepNext_ = true;
}

void SdlWindowDevice::beginFrame(Color4B clear) {
    keepingThis_ = kOffscreen && (keepFrames_ || keepNext_);
    keepNext_ = false;
    setOffscreen(keepingThis_);
    SdlRendererDevice::beginFrame(clear);
}

void SdlWindowDevice::endFrame() {
    SdlRendererDevice::endFrame();
    keptLast_ = keepingThis_;
    shownStraight_ = !keepingThis_;
}

Image SdlWindowDevice::readPixels() {
    if (kOffscreen && shownStraight_) {
        if (!warnedUnreadable_) {
            Log::print(Log::Level::Error, "device",
                       "readPixels: the last frame was drawn straight onto the window and cannot "
                       "be read back; keep it with keepNextFrame()");
            warnedUnreadable_ = true;
        }
        return {};
    }
    return SdlRendererDevice::readPixels();
}

SDL_Renderer* SdlWindowDevice::remakeRenderer() {
    return makeRenderer(window_, driver_);
}

void SdlWindowDevice::present(SDL_Texture* frame) {
    if (!frame) {
        // Drawn straight onto the window; offscreen, the frame's texture could not be made.
        if (!keepingThis_)
            SDL_RenderPresent(renderer());
        return;
    }
    // The frame is already at drawable size; scaling only matters if the window changed size
    // between beginFrame and now.
    SDL_SetTextureScaleMode(frame, crisp_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(renderer(), nullptr);
    SDL_RenderCopy(renderer(), frame, nullptr, nullptr);
    SDL_RenderPresent(renderer());
}

}  // namespace eng
