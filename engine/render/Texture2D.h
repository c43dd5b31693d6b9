#pragma once
// A picture uploaded to the render device. Sizes come in pixels and in design points (pixels
// divided by the content scale, 2 for this game's pictures).

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/device/RenderDevice.h"

namespace eng {

class Texture2D : public Ref {
  public:
    /// Wraps `texture` (retained; must not be null); `contentScale` is pixels per design point.
    Texture2D(DeviceTexture* texture, float contentScale, std::string key = {});
    ~Texture2D() override;

    /// Width in pixels.
    int getPixelsWide() const { return texture_->pixelWidth(); }
    /// Height in pixels.
    int getPixelsHigh() const { return texture_->pixelHeight(); }
    /// Size in pixels, as floats.
    Size getContentSizeInPixels() const;
    /// Size in design points.
    Size getContentSize() const;
    /// Pixels per design point.
    float getContentScale() const { return contentScale_; }
    /// The name the texture cache knows it by ("" when not cached).
    const std::string& getKey() const { return key_; }
    /// The device texture to draw with.
    DeviceTexture* getDeviceTexture() const { return texture_; }

  private:
    DeviceTexture* texture_;
    float contentScale_;
    std::string key_;
};

}  // namespace eng
