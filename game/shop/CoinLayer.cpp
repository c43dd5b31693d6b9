/*
 * Builds one button and turns its touches into a request for a rewarded ad. The press only clicks;
 * the lift asks AdService with RewardKind::ShopCoins, and a refusal shows a notice on this layer.
 * No balance is read or changed here, so a granted request leaves the coins as they are until the
 * reward event is handled elsewhere.
 */
#include "game/shop/CoinLayer.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/ui/Button.h"
#include "game/services/AdService.h"
#include "game/services/AssetNames.h"
#include "game/services/NoticeLabel.h"
#include "game/services/RewardKind.h"
#include "game/services/SceneOnTop.h"
#include "game/services/SoundEffect.h"

CoinLayer* CoinLayer::create() {
    return eng::createNode<CoinLayer>();
}

CoinLayer::~CoinLayer() {
    removeAllChildrenWithCleanup(true);
}

bool CoinLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    visibleSize = eng::Director::getInstance()->getVisibleSize();

    eng::ui::Button* button = eng::ui::Button::create(AssetNames::kCoinButton);
    button->ignoreContentAdaptWithSize(false);
    button->setPressedActionEnabled(false);
    button->setZoomScale(0.02f);
    // The blanks push "+5" onto the left part of the picture, beside its coin.
    button->setTitleText(std::string(4, ' ') + "+5" + std::string(39, ' '));
    button->setTitleFontSize(15);
    button->setTitleFontName(AssetNames::kBoldFont);
    button->setTitleAlignment(eng::TextHAlignment::LEFT, eng::TextVAlignment::CENTER);
    // Placed from the whole visible size, because ShopMain gives the tab its own content size only
    // after create() has returned.
    button->setPosition(visibleSize.width / 2, visibleSize.height / 2 + 30);
    button->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
        watchRewardAd(sender, type);
    });
    addChild(button, 0);
    return true;
}

void CoinLayer::watchRewardAd(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    // In the frame the back button closes the shop a press still reaches it, but the reward
    // would find no shop listening.
    if (!sceneOnTop(this))
        return;
    switch (type) {
        case eng::ui::Widget::TouchEventType::BEGAN:
            playSoundEffect(AssetNames::kClick3);
            break;
        case eng::ui::Widget::TouchEventType::ENDED:
            if (!AdService::current().showRewarded(RewardKind::ShopCoins)) {
                NoticeLabel::show(this, "Ad is not ready");
            }
            break;
        case eng::ui::Widget::TouchEventType::MOVED:
        // A cancelled press has already clicked on BEGAN, but it asks for no ad and shows no
        // notice.
        case eng::ui::Widget::TouchEventType::CANCELED:
            break;
    }
}
