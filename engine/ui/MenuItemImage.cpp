/*
 * Turns picture files or sprite-sheet frames into sprites and hands them to MenuItemSprite, which
 * does the attaching, sizing and showing. An empty file name or a null frame becomes a null node,
 * meaning no picture in that place.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/render/Sprite.h"

namespace eng {

namespace {

Node* spriteOf(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}

Node* spriteOf(SpriteFrame* frame) {
    return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
}

}  // namespace

MenuItemImage* MenuItemImage::create() {
    return createNode<MenuItemImage>(nullptr, nullptr, nullptr, Callback{});
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
    return create(normalFile, selectedFile, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    return createNode<MenuItemImage>(spriteOf(normalFile), spriteOf(selectedFile),
                                     spriteOf(disabledFile), std::move(callback));
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // A null frame removes the picture, and the item's content size then becomes zero, so it
    // cannot be pressed until a normal picture is set again.
    setNormalImage(spriteOf(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(spriteOf(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(spriteOf(frame));
}

}  // namespace eng
