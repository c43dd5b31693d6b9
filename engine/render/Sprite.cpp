/*
 * Builds sprites and turns the frame each one shows into four coloured, textured corners for the
 * device. Files, names and textures all come down to one SpriteFrame: a bare texture is first
 * wrapped in a whole-texture frame, so drawing has a single case to handle. A null frame_ marks
 * the empty sprite, which is what getTexture and buildQuad test. Lookups by file or name need the
 * matching cache in services() and fail with a log line without it.
 */
#include "engine/render/Sprite.h"

#include "engine/base/Services.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2. The numbers follow the corner
// order of buildQuad, so the two must change together.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Runs the node's own init() before the picture set-up. A failed sprite can be deleted directly
// because autorelease() comes last, so no pool holds it yet.
template <class Init>
Sprite* make(Sprite* sprite, Init&& init) {
    if (!sprite->init() || !init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite*) { return true; });
}

Sprite* Sprite::create(const std::string& file) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite::~Sprite() = default;

bool Sprite::initWithFile(const std::string& file) {
    TextureCache* cache = services().textures;
    if (!cache) {
        Log::error("sprite %s: no texture cache is running", file.c_str());
        return false;
    }
    // The cache logs why a file cannot be used; one line is enough.
    Texture2D* texture = cache->addImage(file);
    if (!texture)
        return false;
    setTexture(texture);
    // Must follow setTexture, which stores the texture's key here; the sprite then reports the
    // name the caller asked for.
    fileName_ = file;
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrameCache* cache = services().frames;
    if (!cache) {
        Log::error("sprite frame \"%s\": no sprite-frame cache is running", name.c_str());
        return false;
    }
    SpriteFrame* frame = cache->getSpriteFrameByName(name);
    // Silent here because getSpriteFrameByName does the logging, once per missing name.
    if (!frame)
        return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        Log::error("sprite: no sprite frame given");
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        Log::error("sprite: no texture given");
        return false;
    }
    setTexture(texture);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    frame_ = frame;
    // Without this an unnamed frame would still report the file shown before it. Callers that want
    // a file name must therefore set it after this call.
    fileName_.clear();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrameCache* cache = services().frames;
    if (!cache) {
        Log::error("sprite frame \"%s\": no sprite-frame cache is running", name.c_str());
        return;
    }
    // A missing name arrives as null, which the other overload ignores, so the current picture
    // stays.
    setSpriteFrame(cache->getSpriteFrameByName(name));
}

std::string Sprite::getSpriteFrameName() const {
    if (frame_ && !frame_->getName().empty())
        return frame_->getName();
    return fileName_;
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        // Emptying is done by hand because setSpriteFrame ignores null.
        frame_ = nullptr;
        fileName_.clear();
        setContentSize({});
        return;
    }
    setSpriteFrame(SpriteFrame::createWholeTexture(texture));
    fileName_ = texture->getKey();
}

void Sprite::setTexture(const std::string& file) {
    TextureCache* cache = services().textures;
    if (!cache) {
        Log::error("sprite %s: no texture cache is running", file.c_str());
        return;
    }
    if (Texture2D* texture = cache->addImage(file)) {
        setTexture(texture);
        fileName_ = file;
    }
}

Texture2D* Sprite::getTexture() const {
    return frame_ ? frame_->getTexture() : nullptr;
}

bool Sprite::buildQuad(const Affine& nodeToWorld, uint8_t displayedOpacity, Vertex out[4]) const {
    if (!frame_)
        return false;
    const Texture2D* texture = frame_->getTexture();
    // Pixels per point: corners are worked out in points, while texture coordinates below use raw
    // pixels.
    const float scale = texture->getContentScale();
    const Rect& r = frame_->getRectInPixels();
    const Size box = getContentSize();

    // The trimmed picture sits at the untrimmed centre moved by the trim offset (y up).
    const Vec2 centre = Vec2(box.width / 2, box.height / 2) + frame_->getOffset();
    // Example: a rectangle 40 pixels wide at scale 2 has halfW 10; in a box 30 points wide with
    // offset 3 the centre is 18, so left is 8 and right is 28.
    const float halfW = r.size.width / scale / 2;
    const float halfH = r.size.height / scale / 2;
    float left = centre.x - halfW, right = centre.x + halfW;
    float bottom = centre.y - halfH, top = centre.y + halfH;
    // Mirrors each edge about the middle of the box: 8 and 28 in a box of 30 become 22 and 2. Left
    // now exceeds right on purpose, since the texture coordinates stay tied to their corners and
    // the picture turns over.
    if (flippedX_) {
        left = box.width - left;
        right = box.width - right;
    }
    if (flippedY_) {
        bottom = box.height - bottom;
        top = box.height - top;
    }
    const Vec2 corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};

    // Texture coordinates of the same four corners. A rotated frame is stored turned 90
    // degrees clockwise: it spans r.height across and r.width down, with the picture's
    // top-left corner at the region's top-right.
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    Vec2 uv[4];
    if (frame_->isRotated()) {
        // Example: a 40x20 frame at (10, 0) in a 100x100 texture covers u 0.1 to 0.3 and v 0 to
        // 0.4.
        const float u0 = r.origin.x / tw, u1 = (r.origin.x + r.size.height) / tw;
        const float v0 = r.origin.y / th, v1 = (r.origin.y + r.size.width) / th;
        uv[0] = {u0, v0};  // bottom-left of the picture
        uv[1] = {u0, v1};  // bottom-right
        uv[2] = {u1, v1};  // top-right
        uv[3] = {u1, v0};  // top-left
    } else {
        const float u0 = r.origin.x / tw, u1 = (r.origin.x + r.size.width) / tw;
        const float v0 = r.origin.y / th, v1 = (r.origin.y + r.size.height) / th;
        // v grows downwards from the top of the texture, so the bottom corners take the larger
        // value.
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u1, v0};
        uv[3] = {u0, v0};
    }

    // Only the colour comes from the node; alpha is the caller's, which lets a batch pass the
    // opacity it worked out itself.
    const Color3B c = getDisplayedColor();
    const Color4B color{c.r, c.g, c.b, displayedOpacity};
    for (int i = 0; i < 4; ++i) {
        out[i].pos = nodeToWorld.apply(corners[i]);
        out[i].color = color;
        out[i].u = uv[i].x;
        out[i].v = uv[i].y;
    }
    return true;
}

void Sprite::draw(RenderDevice& device, const Affine& nodeToWorld, uint8_t displayedOpacity) {
    Vertex quad[4];
    // A true result from buildQuad also means frame_ is set, which the call below relies on.
    if (displayedOpacity == 0 || !buildQuad(nodeToWorld, displayedOpacity, quad))
        return;
    device.drawTriangles(frame_->getTexture()->getDeviceTexture(), quad, 4, kQuadIndices, 6,
                         blend_);
}

}  // namespace eng
