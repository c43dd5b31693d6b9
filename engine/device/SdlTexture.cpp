/*
 * Whichever of texture and device goes first tells the other, so the SDL texture is not destroyed
 * twice.
 */
#include "engine/device/SdlTexture.h"

#include <SDL.h>

#include "engine/device/SdlRendererDevice.h"

namespace eng {

SdlTexture::SdlTexture(SdlRendererDevice* owner, SDL_Texture* texture, int width, int height)
    : owner_(owner), texture_(texture), width_(width), height_(height) {}

SdlTexture::~SdlTexture() {
    if (owner_)
        owner_->forgetTexture(this);
    if (texture_)
        SDL_DestroyTexture(texture_);
}

// With both pointers null, the destructor neither calls the device nor destroys the texture.
void SdlTexture::detach() {
    owner_ = nullptr;
    texture_ = nullptr;
}

}  // namespace eng
