#pragma once
// A node that shows one picture: a sprite frame (a rectangle of a texture, possibly stored
// turned and trimmed) drawn as a textured quad tinted by the displayed colour and opacity. The
// content size is the frame's untrimmed size in points, so trimming never moves the picture.
// Unlike a plain node, a sprite is anchored at its centre by default.
//
// The create functions return autoreleased sprites, or null with one log line when the file or
// frame is missing: a caller that may meet a missing asset must check for null before use.
// Sprites do not cascade opacity or colour to their children unless asked (as plain nodes).

#include <string>

#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/device/RenderDevice.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace eng {

class Sprite : public Node {
  public:
    /// An empty sprite: no picture, content size zero, draws nothing (e.g. a body carrier).
    static Sprite* create();
    /// A sprite of the whole picture file `file`, loaded through the texture cache.
    static Sprite* create(const std::string& file);
    /// A sprite of the frame `name` of the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    /// A sprite of `frame` (retained); null frame gives null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A sprite of the whole of `texture` (retained); null texture gives null.
    static Sprite* createWithTexture(Texture2D* texture);
    ~Sprite() override;

    /// Second-phase set-up for subclasses (new, then one of these, then autorelease): each
    /// shows its picture and returns true, or logs one line and returns false when it is
    /// missing.
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& name);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture2D* texture);

    /// Shows `frame` (retained) and takes its untrimmed size as content size; position, scale,
    /// rotation, anchor, colour and opacity stay. Null is ignored.
    void setSpriteFrame(SpriteFrame* frame);
    /// Same with the frame `name` of the sprite-frame cache; a missing name is logged and the
    /// sprite keeps its current frame.
    void setSpriteFrame(const std::string& name);
    /// The frame shown, or null for an empty sprite.
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    /// The shown frame's name; for a sprite made from a file, that file's name; else "".
    std::string getSpriteFrameName() const;
    /// Shows the whole of `texture` (retained) with its size as content size; null empties
    /// the sprite.
    void setTexture(Texture2D* texture);
    /// Same with the picture file `file` via the texture cache; a missing file is logged and
    /// the sprite keeps its current picture.
    void setTexture(const std::string& file);
    /// The texture shown, or null.
    Texture2D* getTexture() const;

    /// Mirrors the picture left-right inside the content box (the anchor does not move).
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    /// See setFlippedX.
    bool isFlippedX() const { return flippedX_; }
    /// Mirrors the picture top-bottom inside the content box.
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    /// See setFlippedY.
    bool isFlippedY() const { return flippedY_; }
    /// How the picture mixes with what is below it (normal alpha by default).
    void setBlendFunc(BlendMode mode) { blend_ = mode; }
    /// See setBlendFunc.
    BlendMode getBlendFunc() const { return blend_; }

    /// Fills `out` with the quad of the picture mapped by `nodeToWorld` and coloured for
    /// `displayedOpacity`, in the order bottom-left, bottom-right, top-right, top-left; false
    /// (nothing written) for an empty sprite. Used by draw and by sprite batches.
    bool buildQuad(const Affine& nodeToWorld, uint8_t displayedOpacity, Vertex out[4]) const;

    void draw(RenderDevice& device, const Affine& nodeToWorld, uint8_t displayedOpacity) override;

  protected:
    Sprite();

  private:
    RefPtr<SpriteFrame> frame_;
    std::string fileName_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace eng
