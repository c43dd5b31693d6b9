/*
 * Keeps a device texture retained for the wrapper's lifetime and reports its size in pixels or
 * design points.
 */
#include "engine/render/Texture2D.h"

namespace eng {

// A scale of zero or below becomes 1, since getContentSize divides by it.
Texture2D::Texture2D(DeviceTexture* texture, float contentScale, std::string key)
    : texture_(texture),
      contentScale_(contentScale > 0.f ? contentScale : 1.f),
      key_(std::move(key)) {
    texture_->retain();
}

Texture2D::~Texture2D() {
    texture_->release();
}

Size Texture2D::getContentSizeInPixels() const {
    return {static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh())};
}

Size Texture2D::getContentSize() const {
    return getContentSizeInPixels() / contentScale_;
}

}  // namespace eng
