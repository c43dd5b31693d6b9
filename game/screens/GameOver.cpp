/*
 * Builds the lost game's result screen, saves the best score and runs the timed continue offer.
 * init works out the whole layout for a tall window first, then measures the parts and has
 * fitIntoHeight move or shrink them together. The countdown starts once the screen has finished
 * entering, and each tick rewrites the label until the offer closes. The two buttons end in a
 * rewarded ad request or in GameFlow::replay; both first ask sceneOnTop, because a press may still
 * arrive after another one has already left this screen.
 */
#include "game/screens/GameOver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/screens/ScreenOverlay.h"
#include "game/services/AdService.h"
#include "game/services/AssetNames.h"
#include "game/services/FrameSprite.h"
#include "game/services/GameFlow.h"
#include "game/services/Macros.h"
#include "game/services/NoticeLabel.h"
#include "game/services/RewardKind.h"
#include "game/services/SavedKeys.h"
#include "game/services/SceneOnTop.h"
#include "game/services/SoundEffect.h"

namespace {
const char* const kBold = AssetNames::kBoldFont;
const char* const kRegular = AssetNames::kRegularFont;
const char* const kCountdownKey = "disableContinuButton";

// The layout above is made for a screen at least 480 points tall. A short, wide window leaves
// less: then `nodes` (whose boxes, in the layer's space, span `bottom` to `top`) move down as
// one until the top is at the screen's top, and shrink about the centre line when that is not
// enough, so every part stays on screen. Taller screens keep the layout as it is.
void fitIntoHeight(const std::vector<eng::Node*>& nodes, float bottom, float top, float width,
                   float height) {
    // Only the top edge is tested. A layout that fits under the top keeps its place and its scale.
    if (top <= height) {
        return;
    }
    // The divisor is positive here: init starts bottom at the window height and can only lower it,
    // while top is above that height. The cap at 1 means parts are never enlarged. With height 320
    // and parts from 20 to 420, the scale is 320 / 400 = 0.8; with height 480 and parts from 100
    // to 500 it stays 1 and the parts just move down 20.
    const float scale = std::min(1.f, height / (top - bottom));
    // Chosen so that x = width / 2 maps to itself and y = top maps to height. In the 0.8 example
    // the vertical offset is 320 - 336 = -16, which takes 420 to 320 and 20 to 0.
    const eng::Vec2 offset((1 - scale) * width / 2, height - scale * top);
    for (eng::Node* node : nodes) {
        const eng::Vec2 at = node->getPosition();
        node->setPosition(offset.x + scale * at.x, offset.y + scale * at.y);
        // Multiplies the scale a node already has, so differently scaled nodes keep their
        // proportions to each other.
        node->setScale(node->getScaleX() * scale, node->getScaleY() * scale);
    }
}
}  // namespace

eng::Scene* GameOver::createScene() {
    return ScreenOverlay::createScene<GameOver>();
}

GameOver* GameOver::create() {
    return eng::createNode<GameOver>();
}

GameOver::~GameOver() {
    // Runs while this object's members still exist; the button callbacks hold a bare pointer to
    // this layer, so the buttons go first.
    removeAllChildrenWithCleanup(true);
}

bool GameOver::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    countdown = 10;

    // Written back even when unchanged.
    eng::KeyValueStore* store = eng::services().store;
    // Whoever opens this screen must have stored the final score in Macros before, since it is
    // read once, here. Taking the maximum before the labels are built lets a new record show at
    // once: 120 saved and 150 just played give 150 in both places.
    const int lastScore = Macros::getInstance()->lastScore;
    const int best = std::max(store->getInteger(SavedKeys::bestScore), lastScore);
    store->setInteger(SavedKeys::bestScore, best);

    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    eng::Sprite* panel = FrameSprite::create("result_bg.png");
    panel->setPosition(w / 2, h / 2 + 150);
    addChild(panel, 0);
    // From here each part is placed from the one above it: the continue button from the panel's
    // lower edge, the replay button from the continue button's lower edge, and the captions from
    // their buttons. Moving the panel therefore moves the whole column.
    const float panelY = panel->getPositionY();
    const float panelHeight = panel->getContentSize().height;

    eng::Label* scoreLabel = eng::Label::createWithTTF(std::to_string(lastScore), kBold, 50);
    scoreLabel->setColor(eng::Color3B{255, 255, 0});
    scoreLabel->setPosition(w / 2, panelY + 20);
    addChild(scoreLabel, 0);

    eng::Label* bestLabel = eng::Label::createWithTTF(std::to_string(best), kRegular, 20);
    const eng::Size bestSize = bestLabel->getContentSize();
    eng::Sprite* bestTitle = FrameSprite::create("title_best.png");
    const eng::Size titleSize = bestTitle->getContentSize();
    // Puts the centres of the title and the number equally far from the middle, with a gap of 20
    // between the two boxes. For a width of 320, a title 60 wide and a number 40 wide, the centres
    // are at 125 and 195, and the boxes end at 155 and begin at 175.
    const float titleX = (w - titleSize.width / 2 - bestSize.width / 2 - 20) / 2;
    bestTitle->setPosition(titleX, panelY - 20);
    // The number sits lower than the title by twice the difference of their heights: 24 against 20
    // lowers it by 8, and equal heights share one line.
    bestLabel->setPosition(titleX + 20 + titleSize.width / 2 + bestSize.width / 2,
                           panelY - 2 * (bestSize.height - titleSize.height) - 20);
    addChild(bestTitle, 0);
    addChild(bestLabel, 0);

    // Kept in a member because the countdown has to disable it later.
    continueButton =
        ScreenOverlay::makeButton("button_continue_10s.png", "button_continue_0s.png",
                                  [this](eng::Ref* sender) { continueCallback(sender); });
    continueButton->setPosition(w / 2, panelY - panelHeight / 2 - 80);
    const float continueY = continueButton->getPositionY();
    const float continueHeight = continueButton->getContentSize().height;

    eng::MenuItemSprite* replayButton = ScreenOverlay::makeButton(
        "button_replay.png", nullptr, [this](eng::Ref* sender) { restartCallBack(sender); });
    replayButton->setPosition(w / 2, continueY - continueHeight / 2 - 80);
    const float replayY = replayButton->getPositionY();

    menu = eng::Menu::createWithArray({continueButton, replayButton});
    menu->setPosition(0, 0);
    addChild(menu, 0);

    eng::Label* replayLabel = eng::Label::createWithTTF("REPLAY", kBold, 15);
    replayLabel->setPosition(w / 2 + 20, replayY);
    addChild(replayLabel, 0);

    continueLabel = eng::Label::createWithTTF("CONTINUE (10s)", kBold, 15);
    continueLabel->setPosition(w / 2 + 20, continueY);
    addChild(continueLabel, 0);

    // The menu sits at the origin, so its buttons' boxes are in this layer's space too.
    float bottom = h;
    // Starting from the opposite edges lets the first box replace both values, unless it lies
    // wholly beyond the window.
    float top = 0;
    const std::vector<eng::Node*> parts = {panel,       scoreLabel,     bestTitle,
                                           bestLabel,   continueButton, replayButton,
                                           replayLabel, continueLabel};
    for (const eng::Node* part : parts) {
        const eng::Rect box = part->getBoundingBox();
        bottom = std::min(bottom, box.minY());
        top = std::max(top, box.maxY());
    }
    // The buttons were measured one by one, but the menu is passed in their place: they are its
    // children and follow its position and scale. Listing them too would apply the change to them
    // twice.
    fitIntoHeight({panel, scoreLabel, bestTitle, bestLabel, menu, replayLabel, continueLabel},
                  bottom, top, w, h);
    return true;
}

void GameOver::onEnterTransitionFinished() {
    eng::Layer::onEnterTransitionFinished();
    eng::services().audio->stopBackgroundMusic(false);
    // Started here and not in init, so the time spent on the transition does not count against the
    // offer. The count itself is set in init, not here.
    schedule([this](float dt) { disableContinuButton(dt); }, 1.0f, kCountdownKey);
    AdService::current().showInterstitial();
}

void GameOver::onExitTransitionStarted() {
    eng::Layer::onExitTransitionStarted();
}

// Ten ticks show 9 down to 0, so "0s" is still an open offer; the next one brings the count to -1
// and closes it. The timer is not stopped then, and later ticks repeat the same closed state
// without harm.
void GameOver::disableContinuButton(float) {
    --countdown;
    if (countdown < 0) {
        continueButton->setEnabled(false);
        continueLabel->setString("CONTINUE");
    } else {
        continueLabel->setString("CONTINUE (" + std::to_string(countdown) + "s)");
    }
}

// Does not look at the countdown: the offer ends by the button being disabled. A false result from
// showRewarded means no ad was started, and the player is told so on this screen.
void GameOver::continueCallback(eng::Ref*) {
    // After a replay in this frame the continue would have no lost game to return to.
    if (!sceneOnTop(this)) {
        return;
    }
    if (AdService::current().showRewarded(RewardKind::Continue)) {
        // The ad is showing; its result arrives later through jniRewardResult.
        return;
    }
    NoticeLabel::show(this, "AD is not ready");
}

void GameOver::restartCallBack(eng::Ref*) {
    // Tested before the click, so a late press makes no sound either.
    if (!sceneOnTop(this)) {
        return;
    }
    playSoundEffect(AssetNames::kClick);
    replaceCurrent();
}

// Repeats the check of restartCallBack because it is public and can be called by itself.
void GameOver::replaceCurrent() {
    if (!sceneOnTop(this)) {
        return;
    }
    eng::services().audio->stopBackgroundMusic(false);
    GameFlow::replay();
}
