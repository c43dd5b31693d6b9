#pragma once
// A device texture held by an SDL renderer. The device that made it detaches it when the
// device goes away first, so a texture outliving its device is harmless (it just draws nothing).

#include "engine/device/RenderDevice.h"

struct SDL_Texture;

namespace eng {

class SdlRendererDevice;

class SdlTexture : public DeviceTexture {
  public:
    /// Takes ownership of `texture`, which `owner`'s renderer created.
    SdlTexture(SdlRendererDevice* owner, SDL_Texture* texture, int width, int height);
    ~SdlTexture() override;

    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }

    /// The SDL texture, or null once the owning device has been destroyed.
    SDL_Texture* sdlTexture() const { return texture_; }
    /// The device that made this texture, or null once it has been destroyed.
    SdlRendererDevice* owner() const { return owner_; }
    /// Called by the owning device when it is destroyed; the renderer frees the pixels itself.
    void detach();
    /// Called by the owning device when it lost its textures: `texture` (owned; may be null, and
    /// then nothing is drawn) replaces the lost one, which the device has freed.
    void replace(SDL_Texture* texture) { texture_ = texture; }

  private:
    SdlRendererDevice* owner_;
    SDL_Texture* texture_;
    int width_;
    int height_;
};

}  // namespace eng
