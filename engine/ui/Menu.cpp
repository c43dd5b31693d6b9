#include "engine/ui/Menu.h"

namespace eng {

Menu* Menu::create() {
    return createNode<Menu>();
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createNode<Menu>(items);
}

bool Menu::init() {
    if (!Layer::init())
        return false;
    setAnchorPoint({0.f, 0.f});
    setPosition(0.f, 0.f);
    for (MenuItem* item : initialItems_) {
        if (item)
            addChild(item);
    }
    initialItems_.clear();

    makeTouchListener(true);
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    listenWhileOnScreen(this);
}

void Menu::onExit() {
    // A press cannot survive the menu leaving the screen.
    onTouchCancelled();
    Layer::onExit();
}

void Menu::setEnabled(bool enabled) {
    if (!enabled)
        onTouchCancelled();
    enabled_ = enabled;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const std::vector<Node*>& children = getChildren();
    // Topmost (drawn last) first, so overlapping items resolve to the one seen on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint))
            return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == selectedItem_.get())
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_ = item;
    if (item)
        item->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled_ || tracking_ || !isVisible())
        return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item)
        return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (tracking_)
        select(itemAt(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_)
        return;
    select(itemAt(touch->getLocation()));
    RefPtr<MenuItem> item = selectedItem_;
    select(nullptr);
    tracking_ = false;
    // Only an item still in this menu may fire: the game may have taken it out meanwhile.
    if (item && item->getParent() == this) {
        RefPtr<Menu> keepAlive(this);
        item->activate();
    }
}

void Menu::onTouchCancelled() {
    select(nullptr);
    tracking_ = false;
}

}  // namespace eng
