/*
 * Keeps two derived states of a text node, the wrapped lines with the content size and the
 * rasterised texture, each behind its own stale flag. relayout() rebuilds the lines and the size
 * and marks the texture stale; draw() then renews the texture, from the font cache's shared
 * pictures when the same one is there. A new text only marks both states, so the layout waits for
 * settleContentSize(), while font, size and box changes lay out at once and an alignment change
 * touches the picture alone. Measuring is done in pixels and divided by the scale to give design
 * points.
 */
#include "engine/render/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Services.h"
#include "engine/platform/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createNode<Label>(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label::Label(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
             TextHAlignment hAlign, TextVAlignment vAlign)
    : text_(text),
      fontFile_(fontFile),
      fontSize_(fontSize),
      dimensions_(dimensions),
      hAlign_(hAlign),
      vAlign_(vAlign) {}

bool Label::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0.5f, 0.5f});
    // layoutStale_ starts false, so without this first layout a new label would report no lines
    // and no font until some setter ran.
    relayout();
    return true;
}

float Label::renderScale() {
    TextureCache* textures = services().textures;
    // Without a texture cache, text is made at 2 pixels per design point.
    return textures ? textures->getContentScale() : 2.f;
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    // Only marks: ten changes between two size reads cost one layout, of the last text.
    layoutStale_ = true;
    pictureStale_ = true;
}

void Label::settleContentSize() const {
    // The layout is a cache of the text: bringing it up to date changes nothing one could read
    // before, so a const read may do it.
    if (layoutStale_)
        const_cast<Label*>(this)->relayout();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_)
        return;
    fontFile_ = fontFile;
    relayout();
}

void Label::setFontSize(float size) {
    if (size == fontSize_)
        return;
    fontSize_ = size;
    relayout();
}

void Label::setAlignment(TextHAlignment h) {
    setAlignment(h, vAlign_);
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_)
        return;
    hAlign_ = h;
    vAlign_ = v;
    // Alignment moves lines within the box but affects neither the wrapping nor the size, so the
    // layout stays.
    pictureStale_ = true;
}

void Label::setDimensions(float width, float height) {
    // Clamped before the comparison, so a negative side counts as 0, "from the text", and setting
    // it on a label without a box changes nothing.
    Size box(std::max(0.f, width), std::max(0.f, height));
    if (box == dimensions_)
        return;
    dimensions_ = box;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    width = std::max(0.f, width);
    if (width == maxLineWidth_)
        return;
    maxLineWidth_ = width;
    relayout();
}

void Label::relayout() {
    // Cleared before the work, so that a size read made while the new size is being set finds the
    // layout settled and does not start it again.
    layoutStale_ = false;
    pictureStale_ = true;
    lines_.clear();
    const float scale = renderScale();
    FontCache* fonts = services().fonts;
    // Fonts are opened at whole pixel sizes: 12.3 points at scale 2 is 24.6, so 25. draw() repeats
    // this formula to get the font the lines were measured with.
    const int pixelSize = static_cast<int>(std::lround(fontSize_ * scale));
    TTF_Font* font = fonts ? fonts->font(fontFile_, pixelSize) : nullptr;
    if (!fonts && !reportedNoFonts_) {
        Log::print(Log::Level::Warn, "label", "no font cache: \"%s\" cannot be drawn",
                   fontFile_.c_str());
        reportedNoFonts_ = true;
    }
    hasFont_ = font != nullptr;

    // The box width wins over the maximum line width; with neither set this is 0 and lines break
    // only at '\n'.
    const float wrapPoints = dimensions_.width > 0.f ? dimensions_.width : maxLineWidth_;
    const int wrapPixels = static_cast<int>(std::lround(wrapPoints * scale));
    int widest = 0;
    int height = 0;
    if (font) {
        // A number changing on every hit is one unwrapped line, measured from the cache.
        if (wrapPixels <= 0 && text_.find('\n') == std::string::npos)
            lines_.push_back(text_);
        else
            lines_ = TextLayout::wrap(font, text_, wrapPixels);
        for (const std::string& line : lines_)
            widest = std::max(widest, fonts->lineWidth(font, line));
        // Three lines with a skip of 30 pixels are 90 pixels high, which at scale 2 gives a
        // content height of 45 points.
        height = std::max(1, TTF_FontLineSkip(font)) * static_cast<int>(lines_.size());
    }
    Size size(widest / scale, height / scale);
    if (dimensions_.width > 0.f)
        size.width = dimensions_.width;
    if (dimensions_.height > 0.f)
        size.height = dimensions_.height;
    // With no font there is nothing to measure, so the size is the bare box, and the empty lines_
    // keeps draw() from going on.
    if (!font)
        size = dimensions_;
    setContentSize(size);
}

void Label::draw(RenderDevice& device, const Affine& nodeToWorld, uint8_t displayedOpacity) {
    // Must come before the test below: reading the size may run a pending relayout(), which sets
    // hasFont_ and lines_.
    const Size size = getContentSize();
    if (!hasFont_ || lines_.empty() || size.width <= 0.f || size.height <= 0.f)
        return;

    // A device that lost its textures since has nothing left of the picture: it is made again.
    // Through a device that passes its calls on, the picture is the one its target has.
    const RenderDevice& owner = device.target();
    if (pictureStale_ || textureDevice_ != &owner || textureGeneration_ != owner.generation()) {
        texture_ = nullptr;
        textureDevice_ = &owner;
        textureGeneration_ = owner.generation();
        // Cleared before the attempt, so a missing font or a failed picture leaves texture_ null
        // and is not tried again each frame, only after another change or a new device generation.
        pictureStale_ = false;
        const float scale = renderScale();
        TTF_Font* font = services().fonts
                             ? services().fonts->font(
                                   fontFile_, static_cast<int>(std::lround(fontSize_ * scale)))
                             : nullptr;
        if (!font)
            return;
        // The key holds whatever shapes the pixels: device and generation, font, box in pixels,
        // alignment and lines. Colour stays out because the vertices carry it, so labels that
        // differ only in colour share one picture.
        FontCache::PictureKey key{&owner,
                                  owner.generation(),
                                  font,
                                  {},
                                  static_cast<int>(std::lround(size.width * scale)),
                                  static_cast<int>(std::lround(size.height * scale)),
                                  static_cast<int>(hAlign_),
                                  static_cast<int>(vAlign_)};
        // The wrapped lines are joined, not text_, so the same text broken at other places gets
        // another key.
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (i > 0)
                key.text += '\n';
            key.text += lines_[i];
        }
        if (DeviceTexture* made = services().fonts->picture(key)) {
            texture_ = made;
        } else {
            Image picture =
                TextLayout::render(font, lines_, key.boxWidth, key.boxHeight, hAlign_, vAlign_);
            ++renderCount_;
            if (picture.empty())
                return;
            if (DeviceTexture* fresh = device.createTexture(picture)) {
                texture_ = fresh;
                fresh->release();  // the RefPtr holds the reference now
                services().fonts->keepPicture(key, fresh);
            }
        }
    }
    if (!texture_)
        return;

    const Color3B tint = getDisplayedColor();
    // Multiplies two channels as fractions of 255, rounded to nearest: 128 and 127 give 16256 /
    // 255 = 63.75, so 64. A factor of 255 leaves the other value unchanged.
    auto channel = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    const Color4B color{channel(textColor_.r, tint.r), channel(textColor_.g, tint.g),
                        channel(textColor_.b, tint.b), channel(textColor_.a, displayedOpacity)};
    // Tested after the picture is made, so a label drawn at zero opacity already has its texture
    // when it fades in.
    if (color.a == 0)
        return;
    // Image rows run top to bottom, design points bottom to top.
    const Vertex quad[4] = {
        {nodeToWorld.apply({0.f, 0.f}), color, 0.f, 1.f},
        {nodeToWorld.apply({size.width, 0.f}), color, 1.f, 1.f},
        {nodeToWorld.apply({size.width, size.height}), color, 1.f, 0.f},
        {nodeToWorld.apply({0.f, size.height}), color, 0.f, 0.f},
    };
    // Two triangles that share the diagonal from the lower left to the upper right corner.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    device.drawTriangles(texture_.get(), quad, 4, kIndices, 6, BlendMode::Alpha);
}

}  // namespace eng
