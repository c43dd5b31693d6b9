#include "game/screens/GameLoading.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Services.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/services/AssetNames.h"
#include "game/services/FrameSprite.h"
#include "game/services/GameFlow.h"
#include "game/services/Macros.h"

namespace {

const char* const kEffects[] = {
    AssetNames::kClick3,        AssetNames::kCoinSound,     AssetNames::kBlockSound,
    AssetNames::kGameOverSound, AssetNames::kAllClearSound, AssetNames::kThreeClearSound,
    AssetNames::kSelectSound,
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
    eng::Sprite* background = FrameSprite::createFromFile(AssetNames::kLoadingBackground);
    background->setPosition(visible.width / 2, visible.height / 2);
    addChild(background);

    eng::Sprite* spinner = FrameSprite::createFromFile(AssetNames::kLoadingSpinner);
    spinner->setPosition(visible.width / 2, visible.height / 2);
    spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.0f, 720.0f)));
    addChild(spinner);

    // Nothing replaces the loading scene before its last completion call, so it is alive then.
    // (Retaining it here would tie it to the scheduler's queue, which the scene itself retains.)
    eng::TextureCache* textures = eng::services().textures;
    textures->addImageAsync(AssetNames::kMenuSheet.texture,
                            [this](eng::Texture2D* texture) { loadingCallBack(texture); });
    // Decoded side by side with the menu sheet, so that loadingCallBack's request finds it ready
    // instead of starting a second wait. The shop's sheet waits for the shop.
    textures->prefetchImage(AssetNames::kPlayBackground);
    return true;
}

void GameLoading::registerPlayBackground(eng::Texture2D* texture) {
    if (texture != nullptr) {
        eng::services().frames->addSpriteFrame(eng::SpriteFrame::createWholeTexture(texture),
                                               AssetNames::kPlayBackgroundFrame);
    }
}

void GameLoading::loadingCallBack(eng::Texture2D* texture) {
    registerSheet(AssetNames::kMenuSheet.plist, texture);

    eng::AudioEngine* audio = eng::services().audio;
    audio->preloadBackgroundMusic(AssetNames::kMusic);
    for (const char* effect : kEffects) {
        audio->preloadEffect(effect);
    }

    eng::services().textures->addImageAsync(
        AssetNames::kPlayBackground, [this](eng::Texture2D* texture) { loadingAfter(texture); });
}

void GameLoading::loadingAfter(eng::Texture2D* texture) {
    registerPlayBackground(texture);
    // This screen's own pictures are shown once: its sprites keep them for the fade, and the
    // cache lets them go with the scene.
    eng::TextureCache* textures = eng::services().textures;
    textures->removeTextureForKey(AssetNames::kLoadingBackground);
    textures->removeTextureForKey(AssetNames::kLoadingSpinner);
    Macros::getInstance()->soundOn = true;
    GameFlow::showMenu();
}
