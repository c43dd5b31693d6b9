#pragma once
// The drawing surface as the game describes it: its frame size in pixels and the design
// resolution mapped onto it. It owns no window; the runtime attaches a device and reads the
// scale from here to set the device viewport.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

/// Bits of the colour, depth and stencil buffers the app asks for.
struct GLContextAttrs {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
    int multisamplingCount = 0;
};

class GLView : public Ref {
  public:
    /// How design points map to the frame.
    enum class ResolutionPolicy {
        /// The design width fills the frame width; the design height follows the frame's shape.
        FixedWidth,
        /// The whole design area is shown, letterboxed, at one scale.
        ShowAll,
        /// Each axis is stretched to fill the frame.
        ExactFit,
    };

    /// An autoreleased view named `viewName` with the default frame size.
    static GLView* create(const std::string& viewName);
    /// The frame size new views start with: the runtime sets the size of its window or canvas
    /// here before the game creates its view (empty until then).
    static void setDefaultFrameSize(Size framePixels);
    /// See setDefaultFrameSize.
    static Size getDefaultFrameSize();

    /// The name given at creation (the window title).
    const std::string& getViewName() const { return viewName_; }
    /// Frame size in pixels; the design mapping is recomputed.
    void setFrameSize(float widthPx, float heightPx);
    /// See setFrameSize.
    Size getFrameSize() const { return frame_; }
    /// Design resolution in points and how it maps to the frame.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// The design size after the policy was applied (FixedWidth adjusts the height); the frame
    /// size until a design resolution is set.
    Size getDesignResolutionSize() const { return design_; }
    /// The part of the design area the frame shows, in points.
    Size getVisibleSize() const;
    /// Bottom-left of the visible area in design points (always 0,0 for the policies here).
    Vec2 getVisibleOrigin() const { return {}; }
    /// Pixels per design point along x.
    float getScaleX() const { return scaleX_; }
    /// Pixels per design point along y.
    float getScaleY() const { return scaleY_; }
    /// The policy last set.
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    /// Sets the buffer attributes views are created with; the app's hook calls it first.
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    /// See setGLContextAttrs.
    static GLContextAttrs getGLContextAttrs();

  private:
    explicit GLView(std::string viewName) : viewName_(std::move(viewName)) {}
    void updateDesign();

    std::string viewName_;
    Size frame_;
    // Empty until the game sets a design resolution: the frame is then shown one point a pixel.
    Size requested_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
};

}  // namespace eng
