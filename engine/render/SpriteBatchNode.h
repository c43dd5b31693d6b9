#pragma once
// A node whose sprite children all show pictures of one texture and are drawn together in one
// device call per frame (with their own sprite children, in drawing order). A child of another
// texture, or a child that is not a sprite, still draws correctly, only in its own call.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/device/RenderDevice.h"
#include "engine/render/Texture2D.h"

namespace eng {

class Sprite;

class SpriteBatchNode : public Node {
  public:
    /// A batch of the texture file `textureFile` (via the texture cache); `capacity` is a hint
    /// of how many sprites it will hold. Null, with one log line, when the file is missing.
    static SpriteBatchNode* create(const std::string& textureFile, int capacity = 29);
    /// A batch of `texture` (retained); null texture gives null.
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = 29);

    /// The batch's texture.
    Texture2D* getTexture() const { return texture_.get(); }

    void visit(RenderDevice& device, const Affine& parentToWorld, uint8_t parentOpacity) override;

  private:
    SpriteBatchNode(Texture2D* texture, int capacity);
    void collect(RenderDevice& device, Node* node, const Affine& parentToWorld,
                 uint8_t parentOpacity);
    void flush(RenderDevice& device);

    RefPtr<Texture2D> texture_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    BlendMode pendingBlend_ = BlendMode::Alpha;
    bool warnedForeign_ = false;
};

}  // namespace eng
