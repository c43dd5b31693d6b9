/*
 * Builds the shop scene, switches its tabs and credits the coins of a watched ad. createScene()
 * adds the layer at once when the shop's sheet is already cached; otherwise a timer on the scene
 * polls for the loaded texture, registers the sheet and then adds the layer. The layer's init()
 * needs those frames for its pictures, which is why it waits. From then on the tab buttons drive
 * the multiplexer by tag, and the reward event reaches the layer through a listener that lives
 * until the back button or the destructor removes it.
 */
#include "game/shop/ShopMain.h"

#include <memory>
#include <optional>

#include "engine/base/Services.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/ParticleSystemQuad.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayerMultiplexer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/services/AssetNames.h"
#include "game/services/FrameSprite.h"
#include "game/services/SaturatingAdd.h"
#include "game/services/SavedKeys.h"
#include "game/services/SceneEvents.h"
#include "game/services/SceneOnTop.h"
#include "game/shop/CoinLayer.h"
#include "game/shop/ItemLayer.h"

namespace {

// init() gives the multiplexer this name and menuCallback() finds it by the same name.
constexpr const char* kLayersName = "layers";
constexpr int kItemTab = 0;
constexpr int kCoinsPerReward = 5;
// The backdrop's timer that waits for the shop's sheet.
constexpr const char* kSheetWaitKey = "shopSheetWait";

eng::MenuItemSprite* tabButton(const char* normal, const char* pressed, int tag,
                               eng::MenuItem::Callback callback) {
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(
        FrameSprite::create(normal), FrameSprite::create(pressed), std::move(callback));
    // menuCallback() hands this tag to switchTo(), so it has to equal the tab's index in the
    // multiplexer.
    item->setTag(tag);
    return item;
}

}  // namespace

eng::Scene* ShopMain::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (scene == nullptr) {
        return nullptr;
    }
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::Sprite* background = FrameSprite::create("game_bg.png");
    background->setPosition(visible.width / 2, visible.height / 2);
    scene->addChild(background, 0);
    if (eng::services().frames->isSpriteFramesWithFileLoaded(AssetNames::kShopSheet.plist)) {
        return addLayerTo(scene) ? scene : nullptr;
    }
    // The first opening: the shop's sheet is decoded in the background behind the backdrop,
    // and the shop comes in the update after it arrives, the same number of frames later on
    // every machine. The load's callback holds no reference to the scene (the scheduler's queue
    // would then keep it alive for good); the scene's own timer looks for the result instead.
    auto arrival = std::make_shared<std::optional<eng::RefPtr<eng::Texture2D>>>();
    // The shared holder outlives whichever side finishes first: if the scene is closed during the
    // load, the callback still has somewhere to write. The RefPtr keeps the texture alive until
    // the timer picks it up.
    eng::services().textures->addImageAsync(
        AssetNames::kShopSheet.texture,
        [arrival](eng::Texture2D* texture) { *arrival = eng::RefPtr<eng::Texture2D>(texture); });
    scene->schedule(
        [scene, arrival](float) {
            // Two kinds of empty are told apart: no value means the load is still running, while a
            // value holding a null texture means it ended without one. Testing the texture alone
            // would make a failed load wait forever.
            if (!arrival->has_value()) {
                return;
            }
            // The interval of 0 runs this on every update, so without stopping it each later
            // update would add another shop layer.
            scene->unschedule(kSheetWaitKey);
            // Without its texture the sheet is left out, and the shop shows empty pictures.
            if (eng::Texture2D* texture = arrival->value().get()) {
                eng::services().frames->addSpriteFramesWithFile(AssetNames::kShopSheet.plist,
                                                                texture);
            }
            // popScene() takes whatever is on top, so it is called only while that is this scene;
            // otherwise it would remove a different one.
            if (!addLayerTo(scene) && sceneOnTop(scene)) {
                // A backdrop without a back button would hold the player for good.
                eng::Director::getInstance()->popScene();
            }
        },
        0.f, kSheetWaitKey);
    return scene;
}

bool ShopMain::addLayerTo(eng::Scene* scene) {
    ShopMain* layer = ShopMain::create();
    if (layer == nullptr) {
        return false;
    }
    scene->addChild(layer, 0);
    return true;
}

ShopMain* ShopMain::create() {
    return eng::createNode<ShopMain>();
}

ShopMain::~ShopMain() {
    if (rewardListener) {
        // Normally gone already (the back button removes it); unknown listeners are ignored.
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(
            rewardListener.get());
    }
    removeAllChildrenWithCleanup(true);
}

bool ShopMain::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width;
    const float H = visibleSize.height;

    eng::ParticleSystemQuad* particles =
        eng::ParticleSystemQuad::create(AssetNames::kItemParticles);
    particles->setBlendAdditive(false);
    particles->setPosition(W / 2, H / 2);
    particles->setScale(0.6f);
    addChild(particles, 0);

    eng::Sprite* banner = FrameSprite::create("banenr_shop.png");
    banner->setPosition(W / 2, H / 2 + 200);
    addChild(banner, 0);

    // The tab area ends at the height where ItemLayer puts the top edge of its cards, H / 2 + 50,
    // which leaves the space above it for the tab buttons and the banner. On a screen 480 high
    // that is 290, with the button centres at 340 and the banner at 440.
    const eng::Size tabSize(W, H / 2 + 50);
    ItemLayer* items = ItemLayer::create();
    CoinLayer* coins = CoinLayer::create();
    for (eng::Layer* tab : {static_cast<eng::Layer*>(items), static_cast<eng::Layer*>(coins)}) {
        if (tab != nullptr) {
            tab->setContentSize(tabSize);
            tab->setPosition(0, 0);
        }
    }
    tabLayers = eng::LayerMultiplexer::create(items, coins);
    tabLayers->setName(kLayersName);
    addChild(tabLayers, 0);

    auto onTab = [this](eng::Ref* sender) { menuCallback(sender); };
    // The starting pictures show the skin tab as chosen: blue for it, dark for the coin tab.
    // menuCallback() swaps the same normal pictures later, while the pressed ones stay as set
    // here.
    itemTabButton = tabButton("button_Item_blue.png", "button_Item_blue.png", 0, onTab);
    coinTabButton = tabButton("button_coins_dark.png", "button_coins_green.png", 1, onTab);
    const float itemHalf = itemTabButton->getContentSize().width / 2;
    const float coinHalf = coinTabButton->getContentSize().width / 2;
    // Each button is shifted by its own half width plus 10, so the gap between them is 20 whatever
    // their widths. With W 320 and both 100 wide, the centres are at 100 and 220 and the facing
    // edges at 150 and 170.
    itemTabButton->setPosition(W / 2 - itemHalf - 10, H / 2 + 100);
    coinTabButton->setPosition(W / 2 + coinHalf + 10, H / 2 + 100);

    eng::MenuItemSprite* back = eng::MenuItemSprite::create(FrameSprite::create("button_back.png"),
                                                            FrameSprite::create("button_back.png"),
                                                            [this](eng::Ref*) { backCallBack(); });
    const eng::Size backSize = back->getContentSize();
    // Keeps the picture's edges 10 points from the left and the top: a 40 by 40 button on a screen
    // 480 high is centred at (30, 450).
    back->setPosition(backSize.width / 2 + 10, H - 10 - backSize.height / 2);

    eng::Menu* menu = eng::Menu::createWithArray({itemTabButton, coinTabButton, back});
    menu->setPosition(0, 0);
    addChild(menu, 1);

    // Fixed priority, so it is not tied to this layer's place in the tree: only the back button
    // removes it.
    rewardListener = eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        SceneEvents::rewardUserShop, [this](eng::EventCustom*) { rewardAfterWatchAdFromShop(); });
    return true;
}

void ShopMain::menuCallback(eng::Ref* sender) {
    auto* layers = dynamic_cast<eng::LayerMultiplexer*>(getChildByName(kLayersName));
    auto* item = dynamic_cast<eng::Node*>(sender);
    // A sender that is not a node counts as the skin tab.
    const int tag = item != nullptr ? item->getTag() : kItemTab;
    if (tag == kItemTab) {
        itemTabButton->setNormalImage(FrameSprite::create("button_Item_blue.png"));
        coinTabButton->setNormalImage(FrameSprite::create("button_coins_dark.png"));
    } else {
        itemTabButton->setNormalImage(FrameSprite::create("button_Item_dark.png"));
        coinTabButton->setNormalImage(FrameSprite::create("button_coins_green.png"));
    }
    if (layers != nullptr) {
        layers->switchTo(tag);
    }
}

void ShopMain::backCallBack() {
    if (!sceneOnTop(this)) {
        return;
    }
    eng::Director* director = eng::Director::getInstance();
    // Removal goes by event name, so it drops each listener of this event, not just this layer's
    // own. The layer may live on until its scene is released, but it credits nothing after this
    // point.
    director->getEventDispatcher()->removeCustomEventListeners(SceneEvents::rewardUserShop);
    director->popScene();
}

void ShopMain::rewardAfterWatchAdFromShop() {
    eng::Sprite* coin = FrameSprite::create("watch_coin.png");
    coin->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    coin->setScale(0.8f);
    addChild(coin, 0);
    // The spawn lasts as long as its longer part: the coin grows from 0.8 to 0.9 in 2 seconds,
    // goes on fading until 3, and is then removed. The action runs on the coin itself, so the
    // captured pointer is valid when the last step comes.
    coin->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::ScaleTo::create(2.0f, 0.9f), eng::FadeOut::create(3.0f)}),
         eng::CallFunc::create([coin] { coin->removeFromParent(); })}));

    eng::KeyValueStore* store = eng::services().store;
    // The credit does not wait for the animation, so leaving the shop early loses no coins: a
    // balance of 12 is saved as 17 straight away.
    store->setInteger(SavedKeys::currentCoin,
                      saturatingAdd(store->getInteger(SavedKeys::currentCoin), kCoinsPerReward));
}
