/*
 * Fills one scene with sample nodes, laid out from the scene's own size. The sheets are loaded
 * first because the sprites are looked up by frame name; four helpers then add the pictures,
 * labels, widgets and effects. Where a new node is tested for null, a missing one is skipped and
 * the rest still appears, so a successful init does not prove the gallery complete. The play item
 * and its counter label meet only through the name `menuHits`.
 */
#include "desktop/GalleryScene.h"

#include <string>

#include "engine/base/Services.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystemQuad.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/services/AssetNames.h"

namespace {

constexpr const char* kBold = AssetNames::kBoldFont;
constexpr const char* kRegular = AssetNames::kRegularFont;

// The block tiers in board order, and the two pickups.
constexpr const char* kBlockFrames[] = {
    "lightblue_5.png", "darkblue_10.png", "green_15.png",     "orange_20.png",    "red_30.png",
    "purple_50.png",   "pink_100 .png",   "bg_ball_game.png", "bg_coin_game.png",
};

// Passes null straight through, so a failed creation can be named and tested in one `if` at the
// call.
template <class T>
T* named(T* node, const char* name) {
    if (node)
        node->setName(name);
    return node;
}

}  // namespace

GalleryScene* GalleryScene::create() {
    return eng::createNode<GalleryScene>();
}

bool GalleryScene::init() {
    if (!Scene::init())
        return false;
    eng::SpriteFrameCache* frames = eng::services().frames;
    // Must run before the first createWithSpriteFrameName, here or in the helpers, as that call
    // finds its picture by frame name.
    for (const char* sheet : {AssetNames::kMenuSheet.plist, AssetNames::kShopSheet.plist,
                              AssetNames::kBlockSheet.plist}) {
        frames->addSpriteFramesWithFile(sheet);
    }
    const eng::Size size = getContentSize();
    if (auto* bg = named(eng::Sprite::createWithSpriteFrameName("game_bg.png"), "background")) {
        bg->setAnchorPoint({0.5f, 0.5f});
        bg->setPosition(size.width / 2, size.height / 2);
        addChild(bg, -1);
    }
    addSheetSprites();
    addLabels();
    addWidgets();
    addEffects();
    return true;
}

void GalleryScene::addSheetSprites() {
    const eng::Size size = getContentSize();
    // One sprite from each of the two screen sheets.
    if (auto* title =
            named(eng::Sprite::createWithSpriteFrameName("home_image.png"), "homeSheet")) {
        title->setAnchorPoint({0.5f, 0.5f});
        title->setPosition(size.width / 2, size.height - 70);
        title->setScale(0.8f);
        addChild(title);
    }
    if (auto* card = named(eng::Sprite::createWithSpriteFrameName("card_3.png"), "shopSheet")) {
        card->setAnchorPoint({0.5f, 0.5f});
        card->setPosition(size.width - 60, size.height - 200);
        card->setScale(0.8f);
        addChild(card);
    }
    if (auto* launcher =
            named(eng::Sprite::createWithSpriteFrameName("card_2_down.png"), "launcher")) {
        launcher->setAnchorPoint({0.5f, 0.5f});
        launcher->setPosition(60, size.height - 200);
        // The menu's turning effect: rotation about the vertical axis squeezes it sideways.
        launcher->runAction(
            eng::RepeatForever::create(eng::RotateBy::create(2.f, eng::Vec3(0.f, 360.f, 0.f))));
        addChild(launcher);
    }
    // Every block tier in one batch, the way the board draws them.
    auto* batch =
        named(eng::SpriteBatchNode::create(AssetNames::kBlockSheet.texture, 16), "blocks");
    // Without the batch the blocks have no parent, so only this last part is left out; init still
    // goes on to the labels.
    if (!batch)
        return;
    addChild(batch);
    const float cell = 46.f;
    // Centre of the first of seven columns: on a scene 320 wide, (320 - 322) / 2 + 23 = 22, so the
    // row overhangs each side by one point.
    const float left = (size.width - 7 * cell) / 2 + cell / 2;
    for (int i = 0; i < 9; ++i) {
        auto* block = eng::Sprite::createWithSpriteFrameName(kBlockFrames[i]);
        if (!block)
            continue;
        block->setAnchorPoint({0.5f, 0.5f});
        // Seven to a row: i = 6 ends the top row, and the pickups at 7 and 8 start a second one 46
        // points lower. The row relies on `i / 7` being an integer division.
        block->setPosition(left + (i % 7) * cell, size.height - 290 - (i / 7) * cell);
        batch->addChild(block);
        // Only the seven tiers carry a number; the test also keeps `i` inside kTierNumbers, whose
        // order must match the first seven entries of kBlockFrames.
        if (i < 7) {
            static constexpr int kTierNumbers[] = {5, 10, 15, 20, 30, 50, 100};
            auto* number = eng::Label::createWithTTF(std::to_string(kTierNumbers[i]), kBold, 15);
            if (!number)
                continue;
            number->setAnchorPoint({0.5f, 0.5f});
            // The number is a child of the scene, not of the batch, so the block's position fits
            // it only while the batch itself is not moved. Depth 2 puts it over the blocks.
            number->setPosition(block->getPosition());
            addChild(number, 2);
        }
    }
}

void GalleryScene::addLabels() {
    const eng::Size size = getContentSize();
    if (auto* bold = named(eng::Label::createWithTTF("Tessavil 12345", kBold, 30), "boldLabel")) {
        bold->setAnchorPoint({0.5f, 0.5f});
        bold->setPosition(size.width / 2, size.height - 130);
        addChild(bold);
    }
    auto* regular = named(
        eng::Label::createWithTTF("Aim, fire and break every block before it touches the ground.",
                                  kRegular, 14, eng::Size(260, 0), eng::TextHAlignment::CENTER),
        "regularLabel");
    if (regular) {
        regular->setAnchorPoint({0.5f, 0.5f});
        regular->setPosition(size.width / 2, size.height - 380);
        regular->setTextColor(eng::Color4B{255, 255, 0, 255});
        addChild(regular);
    }
}

void GalleryScene::addWidgets() {
    const eng::Size size = getContentSize();
    // A menu item pressed shows the same picture 2 points lower.
    auto* normal = eng::Sprite::createWithSpriteFrameName("home_play.png");
    auto* pressed = eng::Sprite::createWithSpriteFrameName("home_play.png");
    if (normal && pressed) {
        pressed->setPositionY(-2);
        // The tap count is kept only in the label's text, which must therefore stay a whole number
        // for std::stoi. The label is looked up on each tap because it is created after this item;
        // if it is missing, the tap changes nothing.
        auto* item = eng::MenuItemSprite::create(normal, pressed, nullptr, [this](eng::Ref*) {
            auto* hit = getChildByName("menuHits");
            if (auto* label = dynamic_cast<eng::Label*>(hit)) {
                label->setString(std::to_string(std::stoi(label->getString()) + 1));
            }
        });
        item->setAnchorPoint({0.5f, 0.5f});
        item->setScale(0.45f);
        item->setPosition(size.width / 2 - 80, 130);
        auto* menu = named(eng::Menu::create(), "menu");
        // With the menu at the origin, the item's position reads in scene coordinates, so the
        // counter below can use the same x.
        menu->setPosition(0, 0);
        menu->addChild(item);
        addChild(menu);
        auto* hits = named(eng::Label::createWithTTF("0", kRegular, 15), "menuHits");
        if (hits) {
            hits->setPosition(size.width / 2 - 80, 75);
            hits->setAnchorPoint({0.5f, 0.5f});
            addChild(hits);
        }
    }
    if (auto* button = named(eng::ui::Button::create("button_replay.png", "", "",
                                                     eng::ui::Widget::TextureResType::PLIST),
                             "button")) {
        button->setTitleText("Replay");
        button->setTitleFontName(kBold);
        button->setTitleFontSize(16);
        button->setPressedActionEnabled(true);
        button->setScale(0.5f);
        button->setPosition({size.width / 2 + 70, 130});
        addChild(button);
    }
}

void GalleryScene::addEffects() {
    const eng::Size size = getContentSize();
    if (auto* drift =
            named(eng::ParticleSystemQuad::create(AssetNames::kBackgroundParticles), "particles")) {
        drift->setPosition(size.width / 2, size.height / 2);
        drift->setBlendAdditive(false);
        // Depth 0 places the particles above the background at -1 and below the block numbers at 2
        // and the dots at 3.
        addChild(drift, 0);
    }
    // A dotted line like the aim line, fading out along its length.
    auto* dots = named(eng::DrawNode::create(), "dots");
    const eng::Vec2 from(size.width / 2 + 20, 30);
    const eng::Vec2 to(size.width - 20, 100);
    // Twenty dots leave nineteen gaps, so dividing by 19 lets t reach 1 and puts the last dot on
    // `to`. Opacity falls along the way from 1 to 0.3.
    for (int i = 0; i < 20; ++i) {
        const float t = i / 19.f;
        dots->drawDot(from + (to - from) * t, 2.f, eng::Color4F{1.f, 1.f, 1.f, 1.f - 0.7f * t});
    }
    addChild(dots, 3);
}
