/*
 * Walks the tree under the batch and gathers its sprites' quads into one vertex list and one index
 * list, sent to the device together. visit starts the lists, collect fills them depth first, and
 * flush sends and empties them whenever the next item cannot join the same call, and once more at
 * the end. The lists and pendingBlend_ describe only the quads still waiting.
 */
#include "engine/render/SpriteBatchNode.h"

#include "engine/base/Services.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Rounds like Node::visit so a batched sprite looks exactly as it would on its own.
uint8_t multiplyOpacity(uint8_t a, uint8_t b) {
    // The product is computed as int, so it cannot wrap: 128 and 128 give 16384 / 255 = 64. A
    // factor of 255 leaves the other value unchanged.
    return static_cast<uint8_t>(a * b / 255);
}

}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& textureFile, int capacity) {
    TextureCache* cache = services().textures;
    if (!cache) {
        Log::error("sprite batch %s: no texture cache is running", textureFile.c_str());
        return nullptr;
    }
    // The cache logs why a file cannot be used.
    Texture2D* texture = cache->addImage(textureFile);
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    if (!texture) {
        Log::error("sprite batch: no texture given");
        return nullptr;
    }
    auto* batch = new SpriteBatchNode(texture, capacity);
    if (!batch->init()) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

SpriteBatchNode::SpriteBatchNode(Texture2D* texture, int capacity) : texture_(texture) {
    // A capacity of zero or less reserves nothing; the lists still grow on demand.
    const size_t quads = capacity > 0 ? static_cast<size_t>(capacity) : 0;
    vertices_.reserve(quads * 4);
    indices_.reserve(quads * 6);
}

void SpriteBatchNode::visit(RenderDevice& device, const Affine& parentToWorld,
                            uint8_t parentOpacity) {
    if (!isVisible())
        return;
    const Affine toWorld = getNodeToParentTransform().then(parentToWorld);
    const uint8_t displayed = multiplyOpacity(getOpacity(), parentOpacity);
    // Without cascading, children start from full opacity, so nothing from this node or above dims
    // them.
    const uint8_t passed = isCascadeOpacityEnabled() ? displayed : 255;
    vertices_.clear();
    indices_.clear();
    for (Node* child : getChildren()) collect(device, child, toWorld, passed);
    flush(device);
}

void SpriteBatchNode::collect(RenderDevice& device, Node* node, const Affine& parentToWorld,
                              uint8_t parentOpacity) {
    if (!node->isVisible())
        return;
    auto* sprite = dynamic_cast<Sprite*>(node);
    // A sprite with no texture passes this test: it adds no quad, but its children are still
    // gathered.
    if (!sprite || (sprite->getTexture() && sprite->getTexture() != texture_.get())) {
        if (sprite && !warnedForeign_) {
            Log::warn("sprite batch %s: a child shows another texture; drawn on its own",
                      texture_->getKey().c_str());
            // Set once per batch, or the warning would repeat every frame.
            warnedForeign_ = true;
        }
        // Keep the drawing order: everything batched so far goes first.
        flush(device);
        // Takes the parent's transform and opacity, because visit applies the node's own. It also
        // draws the node's children, hence the return.
        node->visit(device, parentToWorld, parentOpacity);
        return;
    }
    const Affine toWorld = node->getNodeToParentTransform().then(parentToWorld);
    const uint8_t displayed = multiplyOpacity(node->getOpacity(), parentOpacity);
    const uint8_t passed = node->isCascadeOpacityEnabled() ? displayed : 255;
    const auto& children = node->getChildren();
    // Both loops share i: children with negative z-order go behind the sprite, the rest in front.
    // This relies on the list being sorted by z-order.
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collect(device, children[i], toWorld, passed);
    Vertex quad[4];
    if (displayed > 0 && sprite->buildQuad(toWorld, displayed, quad)) {
        // One device call carries one blend mode, so a change sends the waiting quads first.
        if (!indices_.empty() && sprite->getBlendFunc() != pendingBlend_)
            flush(device);
        pendingBlend_ = sprite->getBlendFunc();
        // Read before the insert: with two quads waiting, base is 8 and the new indices are 8, 9,
        // 10, 8, 10, 11.
        const int base = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), quad, quad + 4);
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    for (; i < children.size(); ++i) collect(device, children[i], toWorld, passed);
}

void SpriteBatchNode::flush(RenderDevice& device) {
    if (indices_.empty())
        return;
    device.drawTriangles(texture_->getDeviceTexture(), vertices_.data(),
                         static_cast<int>(vertices_.size()), indices_.data(),
                         static_cast<int>(indices_.size()), pendingBlend_);
    vertices_.clear();
    indices_.clear();
}

}  // namespace eng
