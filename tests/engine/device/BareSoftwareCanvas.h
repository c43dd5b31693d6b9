#pragma once
// SDL's software renderer on its own canvas, with no device in between: what SDL itself draws,
// for tests that hold the device's pictures against it.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/device/Image.h"
#include "engine/device/RgbaToArgb.h"

namespace eng::test {

class BareSoftwareCanvas {
  public:
    /// A `width` x `height` ARGB8888 canvas cleared to `clear`, drawn on clipped to `clip`, and
    /// an ARGB8888 texture (linear scaling, blended by `blend`) holding `image`.
    BareSoftwareCanvas(int width, int height, SDL_Color clear, const SDL_Rect& clip,
                       const Image& image, SDL_BlendMode blend)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
        if (!renderer_)
            return;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     image.width, image.height);
        if (!texture_)
            return;
        std::vector<uint32_t> argb(static_cast<size_t>(image.width) * image.height);
        rgbaToArgb(image.rgba.data(), argb.data(), argb.size());
        SDL_UpdateTexture(texture_, nullptr, argb.data(), image.width * 4);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture_, blend);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
        SDL_RenderSetClipRect(renderer_, &clip);
    }
    ~BareSoftwareCanvas() {
        if (texture_)
            SDL_DestroyTexture(texture_);
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    BareSoftwareCanvas(const BareSoftwareCanvas&) = delete;
    BareSoftwareCanvas& operator=(const BareSoftwareCanvas&) = delete;

    /// The renderer and the texture to draw with; null when SDL refused them.
    SDL_Renderer* renderer() const { return texture_ ? renderer_ : nullptr; }
    SDL_Texture* texture() const { return texture_; }

    /// The whole canvas as RGBA bytes, once what was drawn has landed; empty when SDL refused.
    Image read() {
        Image out;
        if (!renderer())
            return out;
        SDL_RenderFlush(renderer_);
        SDL_RenderSetClipRect(renderer_, nullptr);
        out = Image{surface_->w, surface_->h,
                    std::vector<uint8_t>(static_cast<size_t>(surface_->w) * surface_->h * 4)};
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(),
                                 surface_->w * 4) != 0)
            out = {};
        return out;
    }

  private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace eng::test
