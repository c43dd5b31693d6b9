/*
 * Keeps a frame's measurements in texture pixels and converts them to points on request by
 * dividing by the texture's content scale. At scale 2 a 64-pixel width reads as 32 points.
 */
#include "engine/render/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, Rect rectInPixels, bool rotated,
                                 Vec2 offsetInPixels, Size originalSizeInPixels) {
    // An untrimmed frame may leave the original size out.
    if (originalSizeInPixels.width <= 0.f || originalSizeInPixels.height <= 0.f) {
        // One side of zero or less replaces both, so the size is never half given.
        originalSizeInPixels = rectInPixels.size;
    }
    auto* frame =
        new SpriteFrame(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::createWholeTexture(Texture2D* texture) {
    return create(texture, Rect({0.f, 0.f}, texture->getContentSizeInPixels()));
}

SpriteFrame::SpriteFrame(Texture2D* texture, Rect rect, bool rotated, Vec2 offset, Size original)
    : texture_(texture),
      rectInPixels_(rect),
      rotated_(rotated),
      offsetInPixels_(offset),
      originalSizeInPixels_(original) {
    // The member is a raw pointer, so this reference keeps the texture alive until the
    // destructor's matching release.
    texture_->retain();
}

SpriteFrame::~SpriteFrame() {
    texture_->release();
}

Rect SpriteFrame::getRect() const {
    float s = texture_->getContentScale();
    return {rectInPixels_.origin / s, rectInPixels_.size / s};
}

Vec2 SpriteFrame::getOffset() const {
    return offsetInPixels_ / texture_->getContentScale();
}

Size SpriteFrame::getOriginalSize() const {
    return originalSizeInPixels_ / texture_->getContentScale();
}

}  // namespace eng
