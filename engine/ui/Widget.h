#pragma once
// Base of touchable controls. A widget claims a touch that goes down on its content rectangle
// while it is enabled, touch-enabled and visible, and reports the touch's phases to its
// listener: BEGAN on the press, MOVED on each move, then ENDED when the finger lifts on the
// widget or CANCELED when it lifts elsewhere (or the touch is cancelled). The click listener
// runs after ENDED. Anchored at its centre.

#include <functional>

#include "engine/core/Node.h"
#include "engine/ui/TouchControl.h"

namespace eng::ui {

class Widget : public Node, protected TouchControl {
  public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    /// Where a picture name is looked up: a picture file, or a sprite-sheet frame.
    enum class TextureResType { LOCAL, PLIST };

    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;

    /// Replaces the phase listener; it gets the widget and the phase.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    /// Replaces the click listener, called when a press ends on the widget.
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    /// A disabled widget ignores touches and shows its disabled look (a press in progress is
    /// cancelled).
    virtual void setEnabled(bool enabled);
    /// See setEnabled.
    bool isEnabled() const { return enabled_; }
    /// Whether the widget takes touches at all (its look does not change).
    void setTouchEnabled(bool enabled);
    /// See setTouchEnabled.
    bool isTouchEnabled() const { return touchEnabled_; }
    /// False shows the disabled look while staying touchable.
    virtual void setBright(bool bright);
    /// See setBright.
    bool isBright() const { return bright_; }
    /// True while a finger pressed on the widget is over it.
    bool isHighlighted() const { return highlighted_; }
    /// Whether touches that the widget claims are hidden from the listeners below (on by
    /// default).
    void setSwallowTouches(bool swallow);
    /// True when `worldPoint` (design points) lies on the content rectangle.
    bool hitTest(Vec2 worldPoint) const;

    bool init() override;
    void onEnter() override;
    void onExit() override;

  protected:
    Widget() = default;
    /// Shows the pressed or normal look; subclasses override to change pictures.
    virtual void onPressStateChanged(bool highlighted);
    /// Shows the look of the current enabled / bright state.
    virtual void onLookChanged() {}

  private:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled() override;
    void setHighlighted(bool highlighted);
    void report(TouchEventType type);

    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    bool enabled_ = true;
    bool touchEnabled_ = false;
    bool bright_ = true;
    bool highlighted_ = false;
    bool pressing_ = false;
    bool swallow_ = true;
};

}  // namespace eng::ui
