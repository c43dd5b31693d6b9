#pragma once
// A widget with a normal, a pressed and a disabled picture and an optional title label centred
// on it. Its content size is the normal picture's. Pressing shows the pressed picture (the
// normal one when there is none); with the pressed action on, the pictures and title also
// zoom to 1 + zoom scale while pressed.

#include <string>

#include "engine/base/Color.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class Button : public Widget {
  public:
    /// An autoreleased button of the pictures named (files for LOCAL, sprite-sheet frames for
    /// PLIST; "" for none). Touches are on. A missing picture is logged by the loader and
    /// left out.
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disabledImage = "",
                          TextureResType type = TextureResType::LOCAL);

    /// Replaces the normal picture ("" for none) and takes its size.
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    /// Replaces the pressed picture.
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    /// Replaces the disabled picture.
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    /// True (the default): the content size follows the normal picture. False: the current
    /// content size is kept and the pictures are stretched to it.
    void ignoreContentAdaptWithSize(bool ignore);
    /// See ignoreContentAdaptWithSize.
    bool isIgnoreContentAdaptWithSize() const { return ignoreContentAdapt_; }
    void setContentSize(Size size) override;

    /// Zoom while pressed on or off (on by default).
    void setPressedActionEnabled(bool enabled);
    /// See setPressedActionEnabled.
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }
    /// How much the pictures grow while pressed: the scale becomes 1 + `scale` (0.1 default).
    void setZoomScale(float scale);
    /// See setZoomScale.
    float getZoomScale() const { return zoomScale_; }

    /// The title's text (blanks are kept and take space).
    void setTitleText(const std::string& text);
    /// See setTitleText; "" when there is no title.
    std::string getTitleText() const;
    /// The title's font file (an asset name).
    void setTitleFontName(const std::string& fontFile);
    /// See setTitleFontName.
    const std::string& getTitleFontName() const { return titleFont_; }
    /// The title's size in design points (14 by default).
    void setTitleFontSize(float size);
    /// See setTitleFontSize.
    float getTitleFontSize() const { return titleFontSize_; }
    /// The title's colour.
    void setTitleColor(Color3B color);
    /// See setTitleColor.
    Color3B getTitleColor() const { return titleColor_; }
    /// Placement of the title's lines in its own box.
    void setTitleAlignment(TextHAlignment h);
    /// Same with the vertical placement.
    void setTitleAlignment(TextHAlignment h, TextVAlignment v);
    /// The title label, or null before a title was set.
    Label* getTitleRenderer() const { return title_; }

    Sprite* getNormalRenderer() const { return normal_; }
    Sprite* getPressedRenderer() const { return pressed_; }
    Sprite* getDisabledRenderer() const { return disabled_; }

    bool init() override;

  protected:
    Button(std::string normal, std::string selected, std::string disabled, TextureResType type);
    void onPressStateChanged(bool highlighted) override;
    void onLookChanged() override;

  private:
    template <class T, class... A>
    friend T* ::eng::createNode(A&&... args);

    Sprite* makePicture(const std::string& name, TextureResType type);
    void replacePicture(Sprite*& slot, const std::string& name, TextureResType type);
    void layoutChildren();
    void applyLook();

    std::string initialNames_[3];
    TextureResType initialType_;
    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    Label* title_ = nullptr;
    std::string titleFont_;
    float titleFontSize_ = 14.f;
    Color3B titleColor_;
    TextHAlignment titleH_ = TextHAlignment::CENTER;
    TextVAlignment titleV_ = TextVAlignment::CENTER;
    bool ignoreContentAdapt_ = true;
    bool pressedActionEnabled_ = true;
    float zoomScale_ = 0.1f;
    bool pressedLook_ = false;
};

}  // namespace eng::ui
