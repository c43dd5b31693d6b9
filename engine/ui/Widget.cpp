/*
 * Turns raw touches into press, move, end and cancel reports for the widget's listeners. pressing_
 * marks a claimed touch from onTouchBegan until it ends or is cancelled, and the later handlers
 * ignore calls while it is false. highlighted_ follows whether the finger is over the widget, so
 * it can drop and return within one press.
 */
#include "engine/ui/Widget.h"

namespace eng::ui {

bool Widget::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0.5f, 0.5f});
    makeTouchListener(swallow_);
    return true;
}

void Widget::onEnter() {
    Node::onEnter();
    listenWhileOnScreen(this);
}

void Widget::onExit() {
    if (pressing_)
        onTouchCancelled();
    Node::onExit();
}

void Widget::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    // Cancelled before enabled_ changes, so the CANCELED listener still sees the widget as
    // enabled.
    if (!enabled && pressing_)
        onTouchCancelled();
    enabled_ = enabled;
    onLookChanged();
}

void Widget::setTouchEnabled(bool enabled) {
    if (!enabled && pressing_)
        onTouchCancelled();
    touchEnabled_ = enabled;
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    onLookChanged();
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (EventListenerTouchOneByOne* listener = touchListener())
        listener->setSwallowTouches(swallow);
}

bool Widget::hitTest(Vec2 worldPoint) const {
    // A widget with no picture has nothing to press.
    const Size size = getContentSize();
    if (size.width <= 0.f || size.height <= 0.f)
        return false;
    return Rect({0.f, 0.f}, size).contains(convertToNodeSpace(worldPoint));
}

void Widget::onPressStateChanged(bool) {}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    onPressStateChanged(highlighted);
}

void Widget::report(TouchEventType type) {
    // The listener may remove this widget from the tree.
    RefPtr<Widget> keepAlive(this);
    if (touchCallback_) {
        // Runs a copy, so a listener that replaces itself does not destroy the function being run.
        TouchCallback callback = touchCallback_;
        callback(this, type);
    }
    // clickCallback_ is read after the touch listener has run, so a click listener set or cleared
    // there takes effect for this very press.
    if (type == TouchEventType::ENDED && clickCallback_) {
        ClickCallback callback = clickCallback_;
        callback(this);
    }
}

bool Widget::onTouchBegan(Touch* touch) {
    // Testing pressing_ refuses a second finger while the first is held.
    if (!enabled_ || !touchEnabled_ || pressing_ || !isVisible() || !hitTest(touch->getLocation()))
        return false;
    pressing_ = true;
    setHighlighted(true);
    report(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    if (!pressing_)
        return;
    setHighlighted(hitTest(touch->getLocation()));
    report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    if (!pressing_)
        return;
    const bool onWidget = hitTest(touch->getLocation());
    // Cleared before reporting: a listener that disables or removes the widget would otherwise
    // trigger onTouchCancelled and a CANCELED on top of this report.
    pressing_ = false;
    setHighlighted(false);
    report(onWidget ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled() {
    if (!pressing_)
        return;
    pressing_ = false;
    setHighlighted(false);
    report(TouchEventType::CANCELED);
}

}  // namespace eng::ui
