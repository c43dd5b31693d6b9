#pragma once
// A MenuItemSprite whose pictures are sprites of picture files, or of sprite-sheet frames
// given later. A missing file is logged by the sprite loader and leaves that picture out.

#include <string>

#include "engine/render/SpriteFrame.h"
#include "engine/ui/MenuItemSprite.h"

namespace eng {

class MenuItemImage : public MenuItemSprite {
  public:
    /// An autoreleased item with no pictures yet (set them with the setters below).
    static MenuItemImage* create();
    /// An autoreleased item of the picture files `normalFile` and `selectedFile` ("" for none).
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Callback callback);
    /// Same with a disabled picture file.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Callback callback);

    /// Shows `frame` as the normal picture (a new sprite at offset (0, 0)).
    void setNormalSpriteFrame(SpriteFrame* frame);
    /// Shows `frame` as the pressed picture.
    void setSelectedSpriteFrame(SpriteFrame* frame);
    /// Shows `frame` as the disabled picture.
    void setDisabledSpriteFrame(SpriteFrame* frame);

  protected:
    MenuItemImage(Node* normal, Node* selected, Node* disabled, Callback callback)
        : MenuItemSprite(normal, selected, disabled, std::move(callback)) {}

  private:
    template <class T, class... A>
    friend T* createNode(A&&... args);
};

}  // namespace eng
