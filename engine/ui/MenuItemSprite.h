#pragma once
// A menu item shown by up to three pictures (any nodes, usually sprites): normal, selected
// (pressed) and disabled. The pictures become children anchored at their bottom-left corner;
// a picture's own position is its offset inside the item, so a pressed picture at (0, -2) is
// drawn two points lower. The item's content size is the normal picture's. Without a selected
// picture the normal one stays while pressed; without a disabled one the normal one shows.

#include "engine/ui/MenuItem.h"

namespace eng {

class MenuItemSprite : public MenuItem {
  public:
    /// An autoreleased item of the given pictures (retained as children; `selected` and
    /// `disabled` may be null) calling `callback` when activated.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    /// Same without a disabled picture.
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);

    /// Replaces the normal picture (null removes it) and takes its content size.
    void setNormalImage(Node* image);
    /// Replaces the pressed picture (null removes it).
    void setSelectedImage(Node* image);
    /// Replaces the disabled picture (null removes it).
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    MenuItemSprite(Node* normal, Node* selected, Node* disabled, Callback callback);
    bool init() override;
    /// Shows exactly the picture that fits the current state.
    void updateImagesVisibility();

  private:
    template <class T, class... A>
    friend T* createNode(A&&... args);

    void replaceImage(Node*& slot, Node* image);

    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
    Node* initialNormal_ = nullptr;
    Node* initialSelected_ = nullptr;
    Node* initialDisabled_ = nullptr;
};

}  // namespace eng
