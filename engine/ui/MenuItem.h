#pragma once
// A pressable entry of a Menu. The menu decides when it is pressed: selected() when a finger
// goes down on it, unselected() when the finger leaves it or lifts, activate() when the finger
// lifts on it. Anchored at its centre, so its position is where its middle goes.

#include <functional>

#include "engine/core/Node.h"

namespace eng {

class MenuItem : public Node {
  public:
    /// Called with the item itself when it is activated.
    using Callback = std::function<void(Ref*)>;

    /// An autoreleased item with no picture that calls `callback` when activated.
    static MenuItem* create(Callback callback = {});

    /// Runs the callback (the item stays alive while it runs, even if the callback removes it).
    /// Does nothing while disabled.
    virtual void activate();
    /// Shows the pressed look.
    virtual void selected();
    /// Shows the normal look again.
    virtual void unselected();
    /// True between selected() and unselected().
    bool isSelected() const { return selected_; }
    /// A disabled item ignores touches and activation and shows its disabled look if it has one.
    virtual void setEnabled(bool enabled);
    /// See setEnabled.
    bool isEnabled() const { return enabled_; }
    /// Replaces the callback.
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    /// True when `worldPoint` (design points) lies on the item's content rectangle, whatever its
    /// scale or rotation.
    bool containsWorldPoint(Vec2 worldPoint) const;

    bool init() override;

  protected:
    explicit MenuItem(Callback callback) : callback_(std::move(callback)) {}

  private:
    template <class T, class... A>
    friend T* createNode(A&&... args);

    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

}  // namespace eng
