#pragma once
// A line or block of TrueType text. A new text is laid out when the label's size is next read
// (its content size, transform or bounding box, or a draw), so a number that changes many times
// a frame is measured once; any other change is laid out at once. The text is rasterised at the
// content scale factor, so it stays crisp on the doubled-resolution output. Rasterising happens at
// the next draw and only after the text, font, size, box or alignment changed; colour and opacity
// are applied while drawing.
//
// Size rules: without a box the content size is the widest line by the lines' height; a box
// width wraps the text and fixes the width; a box height fixes the height (text outside it is
// clipped). setMaxLineWidth wraps without fixing the width.
//
// A font that cannot be loaded is logged once by the font cache, which substitutes any other
// font it has loaded; with no usable font at all the label has no content and draws nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "engine/device/RenderDevice.h"
#include "engine/render/TextLayout.h"

namespace eng {

class Label : public Node {
  public:
    /// An autoreleased label of `text` in the font file `fontFile` (an asset name) at `fontSize`
    /// design points; `dimensions` is the box (0 = from the text). Anchored at its centre.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, Size dimensions = Size(0, 0),
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);

    /// Replaces the text (UTF-8; '\n' breaks lines). The same text again changes nothing.
    void setString(const std::string& text);
    /// See setString.
    const std::string& getString() const { return text_; }
    /// Uses another font file (asset name).
    void setFontFile(const std::string& fontFile);
    /// See setFontFile.
    const std::string& getFontFile() const { return fontFile_; }
    /// Font size in design points.
    void setFontSize(float size);
    /// See setFontSize.
    float getFontSize() const { return fontSize_; }

    /// Colour of the glyphs (multiplied by the node colour and opacity when drawn).
    void setTextColor(Color4B color) { textColor_ = color; }
    /// See setTextColor.
    Color4B getTextColor() const { return textColor_; }

    /// Horizontal placement of each line within the label's width.
    void setAlignment(TextHAlignment h);
    /// Horizontal placement of the lines and vertical placement of the block within the box.
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    /// The text box in design points; 0 for either side means "from the text".
    void setDimensions(float width, float height);
    /// See setDimensions.
    Size getDimensions() const { return dimensions_; }
    /// Sets the box width, keeping its height.
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    /// Sets the box height, keeping its width.
    void setHeight(float height) { setDimensions(dimensions_.width, height); }
    /// Wraps lines longer than `width` design points without fixing the label's width; 0 turns
    /// it off. A box width takes precedence.
    void setMaxLineWidth(float width);
    /// See setMaxLineWidth.
    float getMaxLineWidth() const { return maxLineWidth_; }

    /// Number of lines after wrapping (0 when no font could be loaded).
    int getStringNumLines() const {
        settleContentSize();
        return static_cast<int>(lines_.size());
    }
    /// How many times the text has been rasterised; it grows only when something that changes
    /// the picture of the text changed and the label was drawn again, and no label had that
    /// picture made already (pictures are shared through the font cache).
    int getRenderCount() const { return renderCount_; }
    /// True when a font was found for the current settings.
    bool hasFont() const {
        settleContentSize();
        return hasFont_;
    }

    bool init() override;
    void draw(RenderDevice& device, const Affine& nodeToWorld, uint8_t displayedOpacity) override;

  protected:
    void settleContentSize() const override;

    Label(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
          TextHAlignment hAlign, TextVAlignment vAlign);

  private:
    template <class T, class... A>
    friend T* createNode(A&&... args);

    /// Pixels per design point of the rasterised text.
    static float renderScale();
    /// Breaks the text into lines and sets the content size; marks the picture stale.
    void relayout();

    std::string text_;
    std::string fontFile_;
    float fontSize_;
    Size dimensions_;
    float maxLineWidth_ = 0.f;
    TextHAlignment hAlign_;
    TextVAlignment vAlign_;
    Color4B textColor_;

    std::vector<std::string> lines_;
    bool hasFont_ = false;
    bool reportedNoFonts_ = false;
    bool layoutStale_ = false;
    bool pictureStale_ = true;
    int renderCount_ = 0;
    RefPtr<DeviceTexture> texture_;
    const RenderDevice* textureDevice_ = nullptr;  // the target() of the device drawn on
    uint64_t textureGeneration_ = 0;  // the device's generation when the picture was made
};

}  // namespace eng
