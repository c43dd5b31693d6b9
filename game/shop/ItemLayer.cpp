/*
 * Shows the skins as menu cards and carries out what a tap on one means. The saved progress
 * decides everything: init() picks each picture from it, and menuCallBack() reads it again on each
 * tap before choosing to buy, take off or equip. Card pictures are not derived from the store
 * afterwards, so each branch has to change the picture and the saved value together. Tags tie the
 * two sides: a card's tag is the very value stored when its skin is equipped.
 */
#include "game/shop/ItemLayer.h"

#include <string>

#include "engine/base/Services.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/rules/SkinRules.h"
#include "game/services/AssetNames.h"
#include "game/services/FrameSprite.h"
#include "game/services/NoticeLabel.h"
#include "game/services/SavedKeys.h"
#include "game/services/SoundEffect.h"
#include "game/services/Wardrobe.h"

namespace {

// A card's tag is its skin's "monster_current" value.
bool isSkinTag(int tag) {
    // numberOf() gives 0 for a value that names no skin, which also covers the stored 0 of a
    // player wearing nothing.
    return SkinRules::numberOf(tag) != 0;
}

// Skin number 1 to 6 of a card tag.
int skinOf(int tag) {
    return SkinRules::numberOf(tag);
}

std::string notOwnedFrame(int skin) {
    return "card_" + std::to_string(skin) + ".png";
}

std::string ownedFrame(int skin) {
    return "card_" + std::to_string(skin) + "_unequip.png";
}

std::string equippedFrame(int skin) {
    return "card_" + std::to_string(skin) + "_equip.png";
}

// Both pictures of `card` become fresh sprites of `frame`; the pressed one is no longer enlarged.
void showFrame(eng::MenuItemSprite* card, const std::string& frame) {
    // The card holds both pictures at once, so each needs a sprite of its own.
    card->setNormalImage(FrameSprite::create(frame));
    card->setSelectedImage(FrameSprite::create(frame));
}

// The full turn about the vertical axis that marks a change of the equipped skin.
eng::RotateBy* turn() {
    return eng::RotateBy::create(0.2f, eng::Vec3(0, 360, 0));
}

}  // namespace

ItemLayer* ItemLayer::create() {
    return eng::createNode<ItemLayer>();
}

ItemLayer::~ItemLayer() {
    removeAllChildrenWithCleanup(true);
}

bool ItemLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    const Wardrobe wardrobe(*eng::services().store);

    std::vector<eng::MenuItem*> items;
    for (int skin = 1; skin <= SkinRules::kSkinCount; ++skin) {
        const int tag = SkinRules::storedValueOf(skin);
        std::string frame = notOwnedFrame(skin);
        // Ownership is tested first: a skin that is not owned gets the not-owned picture even if
        // the equipped value names it.
        if (wardrobe.owns(skin)) {
            frame = wardrobe.equipped() == tag ? equippedFrame(skin) : ownedFrame(skin);
        }
        eng::Sprite* pressed = FrameSprite::create(frame);
        pressed->setScale(1.05f);
        eng::MenuItemSprite* card =
            eng::MenuItemSprite::create(FrameSprite::create(frame), pressed,
                                        [this](eng::Ref* sender) { menuCallBack(sender); });
        card->setTag(tag);
        // Slot skin - 1 is the index cardOf() computes from a tag, so the two must change
        // together.
        cards[skin - 1] = card;
        items.push_back(card);
    }

    // Two rows of three from card 1's size: 10 points from the left edge and between columns,
    // 20 between rows, the top edge at the top of the tab (H/2 + 50).
    const eng::Size card = cards[0]->getContentSize();
    // Positions are card centres. With cards of 90 by 120 on a screen 480 high, the rows lie at y
    // 230 and 90 and the columns at x 55, 155 and 255.
    const float w = card.width;
    const float h = card.height;
    const float top = visibleSize.height / 2 + 50 - h / 2;
    const float bottom = top - h - 20;
    for (int column = 0; column < 3; ++column) {
        const float x = w / 2 + 10 + column * (w + 10);
        cards[column]->setPosition(x, top);
        cards[column + 3]->setPosition(x, bottom);
    }

    eng::Menu* menu = eng::Menu::createWithArray(items);
    // With the menu at the origin, the card positions above are also positions in this layer.
    menu->setPosition(0, 0);
    addChild(menu, 0);
    return true;
}

void ItemLayer::menuCallBack(eng::Ref* sender) {
    playSoundEffect(AssetNames::kSelectSound);
    eng::KeyValueStore* store = eng::services().store;
    const int coins = store->getInteger(SavedKeys::currentCoin);
    auto* card = dynamic_cast<eng::MenuItemSprite*>(sender);
    const int tag = card != nullptr ? card->getTag() : 0;
    // A sender that is not a card has tag 0 and stops here, after the sound has played but before
    // anything is saved.
    if (!isSkinTag(tag)) {
        return;
    }
    const int skin = skinOf(tag);
    Wardrobe wardrobe(*store);

    if (!wardrobe.owns(skin)) {
        const int price = SkinRules::of(tag).price;
        // A balance equal to the price is enough and leaves 0 coins.
        if (coins < price) {
            NoticeLabel::show(this, "Coins are not enough");
            return;
        }
        // Buying does not equip: the card turns to its owned picture, and a second tap is needed
        // to wear the skin.
        showFrame(card, ownedFrame(skin));
        updateCurrentCoins(coins - price);
        wardrobe.own(skin);
        return;
    }

    if (wardrobe.equipped() == tag) {
        showFrame(card, ownedFrame(skin));
        card->runAction(turn());
        updateCurrentMonster(0);
        return;
    }

    showFrame(card, equippedFrame(skin));
    card->runAction(turn());
    // This must come before the new value is stored, since equipped() still names the old skin
    // here. With 11 worn and 13 tapped, card 11 returns to its owned picture and then 13 is saved;
    // in the other order card 13 would lose its equipped picture at once. With nothing worn the
    // call changes no card.
    updateItemState(wardrobe.equipped());
    updateCurrentMonster(tag);
}

void ItemLayer::updateItemState(int tag) {
    if (eng::MenuItemSprite* card = cardOf(tag)) {
        showFrame(card, ownedFrame(skinOf(tag)));
    }
}

void ItemLayer::updateCurrentCoins(int coins) {
    eng::services().store->setInteger(SavedKeys::currentCoin, coins);
}

void ItemLayer::updateCurrentMonster(int tag) {
    Wardrobe(*eng::services().store).equip(tag);
}

eng::MenuItemSprite* ItemLayer::cardOf(int tag) const {
    // The test keeps a tag without a skin from giving index -1, which the cast would turn into a
    // huge one.
    return isSkinTag(tag) ? cards[static_cast<size_t>(skinOf(tag) - 1)] : nullptr;
}
