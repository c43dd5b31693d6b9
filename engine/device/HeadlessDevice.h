#pragma once
// A device with no window: SDL's software renderer drawing into a 32-bit surface of a fixed
// pixel size. Needs no video driver, so tests and --headless runs work anywhere.

#include <memory>

#include "engine/device/SdlRendererDevice.h"

struct SDL_Surface;

namespace eng {

class HeadlessDevice : public SdlRendererDevice {
  public:
    /// A canvas of `widthPixels` x `heightPixels` (e.g. 640 x 1138 for 320 x 569 points at
    /// scale 2); null, with one log line, if the size is not positive or SDL fails.
    static std::unique_ptr<HeadlessDevice> create(int widthPixels, int heightPixels);
    ~HeadlessDevice() override;

  protected:
    void present(SDL_Texture* frame) override;
    SDL_Surface* canvas() const override { return surface_; }
    SDL_Renderer* remakeRenderer() override;

  private:
    HeadlessDevice(SDL_Surface* surface, SDL_Renderer* renderer);
    SDL_Surface* surface_;
};

}  // namespace eng
