/*
 * Shows one of up to three pictures, held as child sprites, with a title label above them. Loading
 * a picture, creating the title, and a change of press, enabled or zoom state all end in
 * applyLook(), which works out visibility and scale afresh from the stored fields.
 * layoutChildren() handles positions only, so loading a picture calls both. The sprite and label
 * pointers are plain pointers to children of this node and stay null for what was not given.
 */
#include "engine/ui/Button.h"

namespace eng::ui {

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disabledImage, TextureResType type) {
    return createNode<Button>(normalImage, selectedImage, disabledImage, type);
}

// Only stores the names; the sprites are made in init(), once the widget itself is set up and can
// take children.
Button::Button(std::string normal, std::string selected, std::string disabled, TextureResType type)
    : initialNames_{std::move(normal), std::move(selected), std::move(disabled)},
      initialType_(type) {}

bool Button::init() {
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    loadTextureNormal(initialNames_[0], initialType_);
    loadTexturePressed(initialNames_[1], initialType_);
    loadTextureDisabled(initialNames_[2], initialType_);
    return true;
}

Sprite* Button::makePicture(const std::string& name, TextureResType type) {
    if (name.empty())
        return nullptr;
    return type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name)
                                         : Sprite::create(name);
}

// slot refers to the member itself. It is overwritten right after the old child is removed, so it
// never keeps a pointer to a removed sprite, and it becomes null when the new name is empty or its
// picture is missing.
void Button::replacePicture(Sprite*& slot, const std::string& name, TextureResType type) {
    if (slot)
        removeChild(slot, true);
    slot = makePicture(name, type);
    if (slot) {
        // The middle anchor makes the centre position fit any picture size and lets the zoom grow
        // evenly to all sides. Depth -1 keeps pictures behind the title at 1.
        slot->setAnchorPoint({0.5f, 0.5f});
        addChild(slot, -1);
    }
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    replacePicture(normal_, name, type);
    // Without a normal picture the button shrinks to an empty size here. The base version is
    // called because the layout follows below anyway.
    if (ignoreContentAdapt_)
        Node::setContentSize(normal_ ? normal_->getContentSize() : Size());
    layoutChildren();
    applyLook();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    replacePicture(pressed_, name, type);
    layoutChildren();
    applyLook();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    replacePicture(disabled_, name, type);
    layoutChildren();
    applyLook();
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    ignoreContentAdapt_ = ignore;
    if (ignore && normal_)
        Node::setContentSize(normal_->getContentSize());
    layoutChildren();
}

void Button::setContentSize(Size size) {
    // While the size follows the picture, an explicit size is remembered for when it stops.
    Node::setContentSize(ignoreContentAdapt_ && normal_ ? normal_->getContentSize() : size);
    layoutChildren();
}

void Button::setPressedActionEnabled(bool enabled) {
    pressedActionEnabled_ = enabled;
    applyLook();
}

void Button::setZoomScale(float scale) {
    zoomScale_ = scale;
    applyLook();
}

// The label is made on the first text that is not empty, taking over the font, size, alignment and
// colour set until then. Once made it stays, even when the text becomes empty again.
void Button::setTitleText(const std::string& text) {
    if (!title_) {
        if (text.empty())
            return;
        title_ = Label::createWithTTF(text, titleFont_, titleFontSize_);
        title_->setAlignment(titleH_, titleV_);
        title_->setColor(titleColor_);
        addChild(title_, 1);
        layoutChildren();
        // The title may appear while the button is held down, and then needs the current zoom.
        applyLook();
        return;
    }
    title_->setString(text);
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

// The name is kept even without a label, so style and text can be set in either order; the other
// title setters work the same way.
void Button::setTitleFontName(const std::string& fontFile) {
    titleFont_ = fontFile;
    if (title_)
        title_->setFontFile(fontFile);
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    if (title_)
        title_->setFontSize(size);
}

void Button::setTitleColor(Color3B color) {
    titleColor_ = color;
    if (title_)
        title_->setColor(color);
}

void Button::setTitleAlignment(TextHAlignment h) {
    setTitleAlignment(h, titleV_);
}

void Button::setTitleAlignment(TextHAlignment h, TextVAlignment v) {
    titleH_ = h;
    titleV_ = v;
    if (title_)
        title_->setAlignment(h, v);
}

// A 100 x 30 button puts its children at (50, 15).
void Button::layoutChildren() {
    const Size size = getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    for (Sprite* picture : {normal_, pressed_, disabled_}) {
        if (picture)
            picture->setPosition(centre);
    }
    if (title_)
        title_->setPosition(centre);
}

void Button::onPressStateChanged(bool highlighted) {
    // Stored rather than passed on, because applyLook() also runs for other reasons and must still
    // know about the press.
    pressedLook_ = highlighted;
    applyLook();
}

void Button::onLookChanged() {
    applyLook();
}

// The disabled look wins over the pressed one and falls back to the normal picture when there is
// no disabled one.
void Button::applyLook() {
    const bool disabledLook = !isEnabled() || !isBright();
    Sprite* shown = normal_;
    if (disabledLook) {
        if (disabled_)
            shown = disabled_;
    } else if (pressedLook_ && pressed_) {
        shown = pressed_;
    }
    // The zoom does not depend on a pressed picture: with the default 0.1, a button that has only
    // a normal picture still grows to 1.1.
    const float zoom =
        !disabledLook && pressedLook_ && pressedActionEnabled_ ? 1.f + zoomScale_ : 1.f;
    const Size size = getContentSize();
    // Hidden pictures are scaled as well. A 50 x 20 picture stretched to a 100 x 30 button gets 2
    // by 1.5, and 2.2 by 1.65 while pressed at zoom 1.1. An empty picture keeps factor 1, which
    // avoids a division by zero.
    for (Sprite* picture : {normal_, pressed_, disabled_}) {
        if (!picture)
            continue;
        picture->setVisible(picture == shown);
        // Stretched to the button when its size does not follow the picture.
        const Size own = picture->getContentSize();
        float sx = 1.f, sy = 1.f;
        if (!ignoreContentAdapt_ && own.width > 0 && own.height > 0) {
            sx = size.width / own.width;
            sy = size.height / own.height;
        }
        picture->setScale(sx * zoom, sy * zoom);
    }
    // The title takes the zoom but not the stretch, so its letters keep their proportions.
    if (title_)
        title_->setScale(zoom);
}

}  // namespace eng::ui
