#pragma once
// How a design area in points sits in an output of pixels: one scale for both axes and the
// offset of the area's top-left corner, the rest of the output left as bars. Design points have
// y up; output pixels have y down from the top-left.

#include <algorithm>

#include "engine/base/Geometry.h"

namespace eng {

struct Letterbox {
    /// The design area, in points.
    Size design;
    /// Output pixels per design point.
    float scale = 1.f;
    /// Top-left corner of the design area in the output, in pixels.
    Vec2 offset;

    /// All of `design` at the largest scale that fits `output`, centred; an empty design fills
    /// the output one point per pixel.
    static Letterbox fit(Size design, Size output) {
        if (!(design.width > 0.f) || !(design.height > 0.f))
            return {output, 1.f, {}};
        const float scale = std::min(output.width / design.width, output.height / design.height);
        return {design, scale,
                Vec2((output.width - design.width * scale) / 2.f,
                     (output.height - design.height * scale) / 2.f)};
    }

    /// The output pixel of design point `point`.
    Vec2 toPixels(Vec2 point) const {
        return {offset.x + point.x * scale, offset.y + (design.height - point.y) * scale};
    }

    /// The design point of output pixel `pixel` (also outside the design area).
    Vec2 toPoints(Vec2 pixel) const {
        const float x = (pixel.x - offset.x) / scale;
        const float yDown = (pixel.y - offset.y) / scale;
        return {x, design.height - yDown};
    }

    constexpr bool operator==(const Letterbox&) const = default;
};

}  // namespace eng
