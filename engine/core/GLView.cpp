/*
 * Computes the design size and the pixel scale of a view from its frame size, the requested
 * resolution and the policy. The setters store their input and call updateDesign, which derives
 * design_, scaleX_ and scaleY_ together, so they may be called in either order. The default frame
 * size and context attributes are shared by all views.
 */
#include "engine/core/GLView.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// A function-local static is built on first use; the setter assigns through the returned
// reference.
GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

Size& defaultFrame() {
    static Size frame;
    return frame;
}

}  // namespace

GLView* GLView::create(const std::string& viewName) {
    auto* view = new GLView(viewName);
    // The default is copied, so changing it later does not affect this view.
    view->frame_ = defaultFrame();
    view->updateDesign();
    view->autorelease();
    return view;
}

void GLView::setDefaultFrameSize(Size framePixels) {
    if (framePixels.width > 0 && framePixels.height > 0)
        defaultFrame() = framePixels;
}

Size GLView::getDefaultFrameSize() {
    return defaultFrame();
}

void GLView::setFrameSize(float widthPx, float heightPx) {
    frame_ = Size(widthPx, heightPx);
    updateDesign();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0)
        return;
    requested_ = Size(width, height);
    policy_ = policy;
    updateDesign();
}

Size GLView::getVisibleSize() const {
    return design_;
}

// While either the request or the frame is empty, the scale stays 1 and no division by zero can
// occur.
void GLView::updateDesign() {
    if (requested_.width <= 0 || requested_.height <= 0) {
        design_ = frame_;
        scaleX_ = scaleY_ = 1.f;
        return;
    }
    if (frame_.width <= 0 || frame_.height <= 0) {
        design_ = requested_;
        scaleX_ = scaleY_ = 1.f;
        return;
    }
    double fx = static_cast<double>(frame_.width) / requested_.width;
    double fy = static_cast<double>(frame_.height) / requested_.height;
    switch (policy_) {
        case ResolutionPolicy::FixedWidth: {
            scaleX_ = scaleY_ = static_cast<float>(fx);
            // The slack keeps an exact fit (960 px at scale 2) from rounding up to an extra point.
            double h = std::ceil(frame_.height / fx - 1e-4);
            design_ = Size(requested_.width, static_cast<float>(h));
            break;
        }
        case ResolutionPolicy::ShowAll:
            // A 1000 x 500 frame with a 400 x 400 request gives factors 2.5 and 1.25; the smaller
            // one lets both axes fit.
            scaleX_ = scaleY_ = static_cast<float>(std::min(fx, fy));
            design_ = requested_;
            break;
        case ResolutionPolicy::ExactFit:
            scaleX_ = static_cast<float>(fx);
            scaleY_ = static_cast<float>(fy);
            design_ = requested_;
            break;
    }
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs() = attrs;
}

GLContextAttrs GLView::getGLContextAttrs() {
    return contextAttrs();
}

}  // namespace eng
