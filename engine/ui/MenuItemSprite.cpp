/*
 * Keeps up to three picture nodes as children and shows the one that fits the enabled and pressed
 * state. Each change of picture or state ends in updateImagesVisibility(), which works out the
 * choice afresh from the flags held by MenuItem.
 */
#include "engine/ui/MenuItemSprite.h"

namespace eng {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       Callback callback) {
    return createNode<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

// The pictures are only remembered here as plain pointers, not retained, so they must stay alive
// until init() attaches them.
MenuItemSprite::MenuItemSprite(Node* normal, Node* selected, Node* disabled, Callback callback)
    : MenuItem(std::move(callback)),
      initialNormal_(normal),
      initialSelected_(selected),
      initialDisabled_(disabled) {}

bool MenuItemSprite::init() {
    if (!MenuItem::init())
        return false;
    setNormalImage(initialNormal_);
    setSelectedImage(initialSelected_);
    setDisabledImage(initialDisabled_);
    initialNormal_ = initialSelected_ = initialDisabled_ = nullptr;
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Without this check, setting the same picture again would remove it with clean-up first.
    if (image == slot)
        return;
    if (slot)
        removeChild(slot, true);
    slot = image;
    // Held because leaving the old parent may drop the last reference before addChild takes a new
    // one.
    if (image) {
        // The picture's own position stays: it is the offset inside the item.
        RefPtr<Node> keep(image);
        image->setAnchorPoint({0.f, 0.f});
        if (image->getParent())
            image->removeFromParentAndCleanup(false);
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    setContentSize(normal_ ? normal_->getContentSize() : Size());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    // The base call sets the flag that updateImagesVisibility() reads, so it has to come first.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    // Disabled wins over pressed: an item disabled while pressed, with no disabled picture, shows
    // the normal one. If normal_ is null and no other picture fits, shown stays null and the loop
    // hides them all.
    if (!isEnabled()) {
        if (disabled_)
            shown = disabled_;
    } else if (isSelected() && selected_) {
        shown = selected_;
    }
    for (Node* image : {normal_, selected_, disabled_}) {
        if (image)
            image->setVisible(image == shown);
    }
}

}  // namespace eng
