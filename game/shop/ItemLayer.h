#pragma once
// The shop's skin tab: six cards, two rows of three, one per ball skin. A tap buys the skin when
// it is not owned, equips it when it is owned, and takes it off when it is equipped.

#include <array>

#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"

namespace eng {
class MenuItemSprite;
class Ref;
}  // namespace eng

class ItemLayer : public eng::Layer {
  public:
    /// An autoreleased, initialised layer, or null.
    static ItemLayer* create();

    ItemLayer() = default;
    ~ItemLayer() override;

    /// Builds the six cards from the saved progress; false only when the base layer cannot be
    /// initialised.
    bool init() override;

    /// Press handler of every card; `sender` is the card, whose tag (11 to 16) names the skin.
    void menuCallBack(eng::Ref* sender);
    /// Shows card `tag` as owned and not equipped; a tag outside 11 to 16 does nothing.
    void updateItemState(int tag);
    /// Stores `coins` as the saved coin balance.
    void updateCurrentCoins(int coins);
    /// Stores `tag` as the equipped skin (0 for none).
    void updateCurrentMonster(int tag);

    /// Visible size in design points, taken when the layer was built.
    eng::Size visibleSize;
    /// Cards of skins 1 to 6, in that order; children of the layer's menu.
    std::array<eng::MenuItemSprite*, 6> cards{};

  private:
    /// Card of `tag`, or null when the tag names no skin.
    eng::MenuItemSprite* cardOf(int tag) const;
};
