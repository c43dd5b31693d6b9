#pragma once
// A node that draws simple shapes it is given in its own space: filled dots (the dotted aim
// line). Shapes stay until clear(); they are drawn in one device call, in the order added, with
// their alpha multiplied by the node's displayed opacity.

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "engine/device/RenderDevice.h"

namespace eng {

class DrawNode : public Node {
  public:
    /// A filled disc: centre in node space and radius in points.
    struct Dot {
        Vec2 pos;
        float radius;
        Color4F color;
    };

    /// An empty draw node with a line width of `defaultLineWidth` points (dots ignore it).
    static DrawNode* create(float defaultLineWidth = 2.f);

    /// Adds a filled disc centred at `pos` (node space, points) of `radius` points. A radius
    /// of zero or less adds nothing.
    void drawDot(Vec2 pos, float radius, Color4F color);
    /// Removes every shape.
    void clear();
    /// Number of dots held.
    size_t getDotCount() const { return dots_.size(); }
    /// The dots held, in the order added.
    const std::vector<Dot>& getDots() const { return dots_; }
    /// See create.
    float getLineWidth() const { return lineWidth_; }
    /// See create.
    void setLineWidth(float width) { lineWidth_ = width; }
    /// Blend mode of every shape (normal alpha by default).
    void setBlendFunc(BlendMode mode) { blend_ = mode; }
    /// See setBlendFunc.
    BlendMode getBlendFunc() const { return blend_; }

    void draw(RenderDevice& device, const Affine& nodeToWorld, uint8_t displayedOpacity) override;

  private:
    explicit DrawNode(float lineWidth) : lineWidth_(lineWidth) {}

    std::vector<Dot> dots_;
    float lineWidth_;
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
