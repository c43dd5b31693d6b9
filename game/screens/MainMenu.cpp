/*
 * Builds the main menu and keeps a backdrop of falling blocks going behind it. generateBlock picks
 * the sprites of a wave, launchBlocks puts them in the scene and sets them moving, and scrollLand,
 * run once a second, removes the fallen ones and starts the next wave when none is left. The play
 * and shop buttons pass control to GameFlow if this scene is still on top. The sound button
 * changes the shared flag in Macros together with the audio engine and its own two pictures, and
 * these three have to stay in step.
 */
#include "game/screens/MainMenu.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Services.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/services/AssetNames.h"
#include "game/services/FrameSprite.h"
#include "game/services/GameFlow.h"
#include "game/services/Macros.h"
#include "game/services/SceneOnTop.h"
#include "game/services/SoundEffect.h"

namespace {

const char* const kSoundOnFrame = "sound_on.png";
const char* const kSoundOffFrame = "sound_off.png";
const char* const kScrollKey = "scrollLand";

// A menu item whose pressed picture is the same frame drawn 2 points lower.
eng::MenuItemSprite* pressableItem(eng::Sprite* normal, eng::Sprite* selected,
                                   std::function<void(eng::Ref*)> callback) {
    // Relative to the item, so the shift holds wherever the item is placed. The two pictures have
    // to be separate sprites even when they show the same frame, as each has its own position.
    selected->setPosition(0, -2);
    return eng::MenuItemSprite::create(normal, selected, nullptr, std::move(callback));
}

}  // namespace

MainMenu* MainMenu::createScene() {
    return eng::createNode<MainMenu>();
}

MainMenu::~MainMenu() {
    // Drops the list before the children go, so it never refers to sprites that have been removed.
    blocks.clear();
    blocks.shrink_to_fit();
    removeAllChildrenWithCleanup(true);
}

bool MainMenu::init() {
    if (!eng::Scene::init()) {
        return false;
    }
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    eng::Sprite* background = FrameSprite::create("game_bg.png");
    background->setPosition(w / 2, h / 2);
    background->setColor(eng::Color3B{166, 166, 166});
    // The drawing order has three levels: the background at -20, the falling blocks at -10, and
    // the picture, hint and buttons at 0. The blocks thus pass in front of the background but
    // behind everything the player reads or presses.
    addChild(background, -20);

    eng::Sprite* home = FrameSprite::create("home_image.png");
    home->setPosition(w / 2, h / 2 + 140);
    addChild(home, 0);

    eng::MenuItemSprite* play =
        pressableItem(FrameSprite::create("home_play.png"), FrameSprite::create("home_play.png"),
                      [this](eng::Ref* sender) { startCallBack(sender); });
    // Scaled before the pulse starts: a scale-to starts from the scale it finds, and the pulse
    // must run between 0.5 and 0.6 from its first cycle.
    play->setScale(0.5f);
    // A cycle takes 3 seconds and ends at the scale it began with, so the repeat shows no jump.
    play->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::ScaleTo::create(1.5f, 0.6f), eng::ScaleTo::create(1.5f, 0.5f)})));
    play->setPosition(w / 2, h / 2 - 50);

    eng::Label* hint = eng::Label::createWithTTF("Tap to play", AssetNames::kRegularFont, 25);
    hint->setPosition(w / 2, h / 2 - 130);
    addChild(hint, 0);

    const char* soundFrame = Macros::getInstance()->soundOn ? kSoundOnFrame : kSoundOffFrame;
    // Both sprites are kept in members because audionCallBack has to change the frame of each;
    // otherwise the pressed picture would show the old state.
    soundNormal = FrameSprite::create(soundFrame);
    soundSelected = FrameSprite::create(soundFrame);
    eng::MenuItemSprite* sound =
        pressableItem(soundNormal, soundSelected, [this](eng::Ref*) { audionCallBack(); });
    sound->setScale(0.5f);
    const eng::Size soundSize = soundNormal->getContentSize();
    // The item is drawn at half size, so a quarter of the picture's width is half of what is seen,
    // and the left margin is 20: a picture 100 wide is centred at 45 and begins at 20. The shop
    // button mirrors this at the right edge.
    sound->setPosition(soundSize.width / 4 + 20, soundSize.height / 2 + 30);

    eng::Sprite* shopNormal = FrameSprite::create("home_shop.png");
    eng::MenuItemSprite* shop = pressableItem(shopNormal, FrameSprite::create("home_shop.png"),
                                              [this](eng::Ref*) { shopCallBack(); });
    shop->setScale(0.5f);
    const eng::Size shopSize = shopNormal->getContentSize();
    shop->setPosition(w - 20 - shopSize.width / 4, shopSize.height / 2 + 30);

    eng::Menu* menu = eng::Menu::createWithArray({play, sound, shop});
    menu->setPosition(0, 0);
    addChild(menu, 0);

    // The first wave starts here, without waiting for the timer. The order matters: launchBlocks
    // works on the list that generateBlock fills.
    generateBlock();
    launchBlocks();
    schedule([this](float dt) { scrollLand(dt); }, 1.0f, kScrollKey);
    return true;
}

void MainMenu::onEnterTransitionFinished() {
    eng::Scene::onEnterTransitionFinished();
    // The flag is read when the transition is over, so a menu entered with sound off starts no
    // music.
    if (Macros::getInstance()->soundOn) {
        eng::services().audio->playBackgroundMusic(AssetNames::kMusic, true);
    }
}

void MainMenu::startCallBack(eng::Ref*) {
    // Once a press has put another scene on top, a further press stops here and cannot start a
    // second change.
    if (!sceneOnTop(this)) {
        return;
    }
    if (Macros::getInstance()->soundOn) {
        playSoundEffect(AssetNames::kClick3);
    }
    GameFlow::startGame();
}

void MainMenu::shopCallBack() {
    if (!sceneOnTop(this)) {
        return;
    }
    // Plays even with sound off: the effects volume is 0 then.
    playSoundEffect(AssetNames::kClick3);
    GameFlow::showShop();
}

void MainMenu::audionCallBack() {
    Macros* macros = Macros::getInstance();
    eng::AudioEngine* audio = eng::services().audio;
    // The click comes before the volume drops to 0, so switching off is still heard; switching on
    // makes no click. The new frame shows the state after the press, and the flag is what the next
    // menu reads to choose its picture.
    if (macros->soundOn) {
        playSoundEffect(AssetNames::kClick2);
        soundNormal->setSpriteFrame(kSoundOffFrame);
        soundSelected->setSpriteFrame(kSoundOffFrame);
        audio->pauseBackgroundMusic();
        audio->setEffectsVolume(0.0f);
        macros->soundOn = false;
    } else {
        soundNormal->setSpriteFrame(kSoundOnFrame);
        soundSelected->setSpriteFrame(kSoundOnFrame);
        audio->resumeBackgroundMusic();
        audio->setEffectsVolume(1.0f);
        macros->soundOn = true;
    }
}

// Makes 2 to 4 blocks, each with one of seven pictures: a draw of 11 gives 11 % 3 + 2 = 4 blocks,
// and a draw of 9 gives 9 % 7 + 1 = picture 3. The sprites are only listed here and join the scene
// in launchBlocks.
void MainMenu::generateBlock() {
    eng::Random* random = eng::services().random;
    const uint32_t count = random->next() % 3 + 2;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t number = random->next() % 7 + 1;
        blocks.push_back(FrameSprite::create("block_" + std::to_string(number) + ".png"));
    }
}

// Expects a list of new sprites, since it adds every entry to the scene; calling it again on
// blocks already falling would add them twice.
void MainMenu::launchBlocks() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::Random* random = eng::services().random;
    for (size_t j = 0; j < blocks.size(); ++j) {
        eng::Sprite* block = blocks[j];
        const eng::Size size = block->getContentSize();
        const uint32_t d = random->next();
        block->setScale(1.5f);
        block->setOpacity(100);
        // Spreads the wave by dividing the width by 1, 2, 3 and 4. With a width of 320 and blocks
        // 60 wide, the centres are at 290, 130, about 77 and 50, so the columns crowd towards the
        // left.
        const float x = visible.width / static_cast<float>(j + 1) - size.width / 2;
        block->setPosition(x, visible.height + size.height);
        // The fall takes 10 to 49 seconds: a draw of 87 gives 87 % 40 + 10 = 17. Blocks of equal
        // height cover the same distance, so a longer time means a slower block. The end point
        // lies one full block height below the screen's lower edge, beyond the limit scrollLand
        // tests, so every block gets removed in the end.
        block->runAction(
            eng::MoveTo::create(static_cast<float>(d % 40 + 10), eng::Vec2(x, -size.height)));
        addChild(block, -10);
    }
}

void MainMenu::scrollLand(float) {
    for (auto it = blocks.begin(); it != blocks.end();) {
        eng::Sprite* block = *it;
        // The limit is half the unscaled height below the edge: a block 60 tall goes at the first
        // check that finds it at -30 or lower, while its move would run on to -60.
        if (block->getPositionY() + block->getContentSize().height / 2 <= 0) {
            removeChild(block, true);
            // Erasing makes the old iterator invalid, so the loop goes on from the one that erase
            // returns.
            it = blocks.erase(it);
        } else {
            ++it;
        }
    }
    // A new wave waits for the slowest block of the last one, so waves never overlap and at most
    // four blocks are in the scene.
    if (blocks.empty()) {
        blocks.shrink_to_fit();
        generateBlock();
        launchBlocks();
    }
}
