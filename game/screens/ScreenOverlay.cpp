/*
 * Builds the backdrop and buttons from FrameSprite sprites, so a missing picture leaves a blank in
 * the layout instead of stopping the screen.
 */
#include "game/screens/ScreenOverlay.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/services/FrameSprite.h"

void ScreenOverlay::addBackground(eng::Scene* scene) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::Sprite* background = FrameSprite::create("bg_image.png");
    background->setPosition(visible.width / 2, visible.height / 2);
    background->setColor(eng::Color3B{166, 166, 166});
    background->setOpacity(70);
    // createScene calls this before adding its layer, which keeps the picture beneath the buttons.
    scene->addChild(background);
}

eng::MenuItemSprite* ScreenOverlay::makeButton(const std::string& frame, const char* disabledFrame,
                                               std::function<void(eng::Ref*)> callback) {
    // The item gets a separate sprite for each state, even though both show one frame.
    eng::Sprite* normal = FrameSprite::create(frame);
    eng::Sprite* selected = FrameSprite::create(frame);
    // A null name must not reach FrameSprite::create, whose std::string parameter cannot be built
    // from null.
    eng::Sprite* disabled = disabledFrame != nullptr ? FrameSprite::create(disabledFrame) : nullptr;
    return eng::MenuItemSprite::create(normal, selected, disabled, std::move(callback));
}
