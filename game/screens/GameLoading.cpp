#include "game/screens/GameLoading.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Services.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/TransitionFade.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/screens/FrameSprite.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"

namespace {

const char* const kEffects[] = {
    "audio/click3.mp3",    "audio/coin.mp3",        "audio/block.mp3",  "audio/game_over.mp3",
    "audio/all_clear.mp3", "audio/three_clear.mp3", "audio/select.mp3",
};

// A sheet whose texture failed to load is left out (the texture cache has said why); the
// screens that use its frames then show empty sprites instead of stopping the game.
void registerSheet(const char* plist, eng::Texture2D* texture) {
    if (texture != nullptr) {
        eng::services().frames->addSpriteFramesWithFile(plist, texture);
    }
}

}  // namespace

GameLoading* GameLoading::createScene() {
    return eng::createNode<GameLoading>();
}

GameLoading::~GameLoading() = default;

bool GameLoading::init() {
    if (!eng::Scene::init()) {
        return false;
    }
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();

    // Plain picture files: no sprite sheet is loaded yet.
    eng::Sprite* background = FrameSprite::createFromFile("loading_1.png");
    background->setPosition(visible.width / 2, visible.height / 2);
    addChild(background);

    eng::Sprite* spinner = FrameSprite::createFromFile("loading_2.png");
    spinner->setPosition(visible.width / 2, visible.height / 2);
    spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.0f, 720.0f)));
    addChild(spinner);

    // Nothing replaces the loading scene before its last completion call, so it is alive then.
    // (Retaining it here would tie it to the scheduler's queue, which the scene itself retains.)
    eng::services().textures->addImageAsync(
        "home_page.pvr.ccz", [this](eng::Texture2D* texture) { loadingCallBack(texture); });
    return true;
}

void GameLoading::loadingCallBack(eng::Texture2D* texture) {
    registerSheet("home_page.plist", texture);

    eng::AudioEngine* audio = eng::services().audio;
    audio->preloadBackgroundMusic("audio/game_bgm.mp3");
    for (const char* effect : kEffects) {
        audio->preloadEffect(effect);
    }

    eng::services().textures->addImageAsync(
        "shop_image.pvr.ccz", [this](eng::Texture2D* texture) { loadingAfter(texture); });
}

void GameLoading::loadingAfter(eng::Texture2D* texture) {
    registerSheet("shop_image.plist", texture);
    Macros::getInstance()->soundOn = true;
    if (MainMenu* menu = MainMenu::createScene()) {
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, menu));
    }
}
