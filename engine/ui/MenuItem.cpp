#include "engine/ui/MenuItem.h"

namespace eng {

MenuItem* MenuItem::create(Callback callback) {
    return createNode<MenuItem>(std::move(callback));
}

bool MenuItem::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    // The callback may remove this item (or its whole menu) from the tree.
    RefPtr<MenuItem> keepAlive(this);
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

bool MenuItem::containsWorldPoint(Vec2 worldPoint) const {
    // An item with no picture has nothing to press.
    const Size size = getContentSize();
    if (size.width <= 0.f || size.height <= 0.f)
        return false;
    return Rect({0.f, 0.f}, size).contains(convertToNodeSpace(worldPoint));
}

}  // namespace eng
