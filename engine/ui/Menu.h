#pragma once
// A layer of MenuItems that handles their touches. Its one-by-one touch listener (scene-graph
// priority, swallowing) claims a touch only when it goes down on an enabled, visible item:
// that item is selected; moving off it unselects it (moving onto another item selects that
// one); lifting the finger on the selected item activates it; lifting elsewhere does nothing.
// Touches that miss every item pass on to the listeners below.
//
// Unlike some engines, a new menu sits at (0, 0) with its anchor at the bottom-left, so item
// positions are screen positions; the game's screens place their menus at (0, 0) anyway.

#include <initializer_list>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TouchControl.h"

namespace eng {

class Menu : public Layer, protected TouchControl {
  public:
    /// An autoreleased empty menu.
    static Menu* create();
    /// An autoreleased menu holding `items` (retained as children, null entries skipped), in
    /// this order.
    template <class... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    /// Same with a list.
    static Menu* createWithArray(const std::vector<MenuItem*>& items);

    /// While disabled the menu claims no touches (a press in progress is dropped).
    void setEnabled(bool enabled);
    /// See setEnabled.
    bool isEnabled() const { return enabled_; }
    /// The item under the finger now, or null.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    bool init() override;
    void onEnter() override;
    void onExit() override;

  protected:
    Menu() = default;
    explicit Menu(std::vector<MenuItem*> items) : initialItems_(std::move(items)) {}

  private:
    template <class T, class... A>
    friend T* createNode(A&&... args);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled() override;
    MenuItem* itemAt(Vec2 worldPoint) const;
    void select(MenuItem* item);

    std::vector<MenuItem*> initialItems_;
    RefPtr<MenuItem> selectedItem_;  // kept alive while pressed, even if taken out meanwhile
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace eng
