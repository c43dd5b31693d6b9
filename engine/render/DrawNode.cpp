/*
 * Keeps a list of dots and, on each draw, turns them into triangle fans: a centre vertex plus a
 * ring of rim vertices per dot. Points are moved to world space here, so the device gets finished,
 * untextured triangles. The vertex and index vectors are scratch space, kept as members so that
 * their capacity is reused between draws.
 */
#include "engine/render/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {

uint8_t toByte(float channel) {
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

// Enough segments that the rim looks round at the size the dot is drawn.
int segmentsFor(float radiusOnScreen) {
    return std::clamp(static_cast<int>(std::ceil(radiusOnScreen * 2.f)), 12, 96);
}

}  // namespace

DrawNode* DrawNode::create(float defaultLineWidth) {
    auto* node = new DrawNode(defaultLineWidth);
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void DrawNode::drawDot(Vec2 pos, float radius, Color4F color) {
    // Written as a negation so that a NaN radius is rejected too.
    if (!(radius > 0.f))
        return;
    dots_.push_back({pos, radius, color});
}

void DrawNode::clear() {
    dots_.clear();
}

void DrawNode::draw(RenderDevice& device, const Affine& nodeToWorld, uint8_t displayedOpacity) {
    if (dots_.empty() || displayedOpacity == 0)
        return;
    // Size of one node-space point in design points, for choosing the segment count.
    const float unit =
        std::sqrt(std::fabs(nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c));
    vertices_.clear();
    indices_.clear();
    for (const Dot& dot : dots_) {
        const Color4B c{toByte(dot.color.r), toByte(dot.color.g), toByte(dot.color.b),
                        toByte(dot.color.a * displayedOpacity / 255.f)};
        // `unit` is the square root of the area scale, so a stretch of 2 by 8 counts as 4. At unit
        // 1 a radius of 5 passes 10 and gets 20 segments.
        const int segments = segmentsFor(dot.radius * unit * 2.f);
        const int centre = static_cast<int>(vertices_.size());
        vertices_.push_back({nodeToWorld.apply(dot.pos), c});
        for (int i = 0; i < segments; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / segments;
            const Vec2 rim(dot.pos.x + dot.radius * static_cast<float>(std::cos(angle)),
                           dot.pos.y + dot.radius * static_cast<float>(std::sin(angle)));
            vertices_.push_back({nodeToWorld.apply(rim), c});
            indices_.push_back(centre);
            indices_.push_back(centre + 1 + i);
            // The modulus closes the ring: with centre 0 and 12 segments, the last triangle is 0,
            // 12, 1.
            indices_.push_back(centre + 1 + (i + 1) % segments);
        }
    }
    device.drawTriangles(nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size()), blend_);
}

}  // namespace eng
