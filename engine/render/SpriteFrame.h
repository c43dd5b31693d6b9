#pragma once
// One picture inside a texture: its rectangle (pixels, top-left origin, unrotated size),
// whether it is stored turned 90 degrees clockwise, and how it was trimmed from its original
// picture (offset of the trimmed centre from the original centre, y up, and original size).

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SpriteFrame : public Ref {
  public:
    /// A frame of `texture` (retained; must not be null); all values in pixels. Returned
    /// autoreleased.
    static SpriteFrame* create(Texture2D* texture, Rect rectInPixels, bool rotated = false,
                               Vec2 offsetInPixels = {}, Size originalSizeInPixels = {});
    /// The whole of `texture`, untrimmed. Returned autoreleased.
    static SpriteFrame* createWholeTexture(Texture2D* texture);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    /// Rectangle in the texture, pixels, unrotated size.
    const Rect& getRectInPixels() const { return rectInPixels_; }
    /// Same rectangle in design points.
    Rect getRect() const;
    bool isRotated() const { return rotated_; }
    /// Offset of the trimmed picture's centre from the original centre, pixels, y up.
    Vec2 getOffsetInPixels() const { return offsetInPixels_; }
    /// Same offset in design points.
    Vec2 getOffset() const;
    /// Untrimmed size in pixels.
    Size getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    /// Untrimmed size in design points: the content size of a sprite showing this frame.
    Size getOriginalSize() const;
    /// The name the frame was first registered under in a frame cache ("" until then).
    const std::string& getName() const { return name_; }
    /// Sets that name; the frame cache calls it when it registers an unnamed frame.
    void setName(const std::string& name) { name_ = name; }

  private:
    SpriteFrame(Texture2D* texture, Rect rect, bool rotated, Vec2 offset, Size original);

    Texture2D* texture_;
    Rect rectInPixels_;
    bool rotated_;
    Vec2 offsetInPixels_;
    Size originalSizeInPixels_;
    std::string name_;
};

}  // namespace eng
