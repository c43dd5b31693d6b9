/*
 * Builds the pause screen's panel and two buttons and handles the way out of it. Continue goes
 * through resumeCallBack to popCurrent, which drops the menu and pops the scene; replay hands over
 * to GameFlow::replay. Both ways out first ask sceneOnTop, so a press that arrives after the
 * screen has been left changes nothing. The menu pointer is the one piece of state, and it turns
 * null once the buttons are gone.
 */
#include "game/screens/GamePause.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/screens/ScreenOverlay.h"
#include "game/services/AssetNames.h"
#include "game/services/FrameSprite.h"
#include "game/services/GameFlow.h"
#include "game/services/SceneOnTop.h"
#include "game/services/SoundEffect.h"

eng::Scene* GamePause::createScene() {
    return ScreenOverlay::createScene<GamePause>();
}

GamePause* GamePause::create() {
    return eng::createNode<GamePause>();
}

GamePause::~GamePause() {
    removeAllChildrenWithCleanup(true);
}

void GamePause::onEnterTransitionFinished() {
    eng::Layer::onEnterTransitionFinished();
}

bool GamePause::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    eng::Sprite* panel = FrameSprite::create("pause_bg.png");
    panel->setPosition(w / 2, h / 2 + 150);
    addChild(panel, 0);
    // The column hangs from the panel, each button 80 points below the lower edge of the part
    // above. With a height of 568, a panel 200 tall and a continue button 60 tall, the centres are
    // at 434, 254 and 144.
    const float panelY = panel->getPositionY();
    const float panelHeight = panel->getContentSize().height;

    eng::MenuItemSprite* continueItem = ScreenOverlay::makeButton(
        "button_continue_10s.png", nullptr, [this](eng::Ref* sender) { resumeCallBack(sender); });
    continueItem->setPosition(w / 2, panelY - panelHeight / 2 - 80);
    const float continueY = continueItem->getPositionY();
    const float continueHeight = continueItem->getContentSize().height;

    eng::MenuItemSprite* replayItem = ScreenOverlay::makeButton(
        "button_replay.png", nullptr, [this](eng::Ref* sender) { restartCallBack(sender); });
    replayItem->setPosition(w / 2, continueY - continueHeight / 2 - 80);
    const float replayY = replayItem->getPositionY();

    // Kept in a member so that popCurrent can take both buttons away in one step. At the origin,
    // the menu leaves the buttons' positions equal to positions in this layer.
    menu = eng::Menu::createWithArray({continueItem, replayItem});
    menu->setPosition(0, 0);
    addChild(menu, 0);

    // The captions belong to the layer and not to the menu, so they stay in view when popCurrent
    // removes the buttons.
    eng::Label* replayLabel = eng::Label::createWithTTF("REPLAY", AssetNames::kBoldFont, 20);
    replayLabel->setPosition(w / 2 + 20, replayY);
    addChild(replayLabel, 0);

    eng::Label* continueLabel = eng::Label::createWithTTF("CONTINUE", AssetNames::kBoldFont, 20);
    continueLabel->setPosition(w / 2 + 20, continueY);
    addChild(continueLabel, 0);
    return true;
}

void GamePause::resumeCallBack(eng::Ref*) {
    popCurrent();
}

void GamePause::popCurrent() {
    // Must come before anything is touched: popping while another scene is on top would remove
    // that scene instead of this one.
    if (!sceneOnTop(this)) {
        return;
    }
    // Gone before the pop takes effect, so a second press in the same frame finds no button.
    if (menu != nullptr) {
        removeChild(menu, true);
        // Cleared because the layer no longer holds the menu; a later call skips the removal.
        menu = nullptr;
    }
    playSoundEffect(AssetNames::kClick3);
    eng::Director::getInstance()->popScene();
}

// Leaves the menu in place, unlike popCurrent: here the check above the click is what stops a
// second press.
void GamePause::restartCallBack(eng::Ref*) {
    if (!sceneOnTop(this)) {
        return;
    }
    playSoundEffect(AssetNames::kClick3);
    GameFlow::replay();
}
