// The in-play buttons: pause and shop, the rewarded-ad bonuses and the continue after a loss,
// the speed-up and recall of a long volley, and the row-clearing skill.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Services.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/BoardRules.h"
#include "game/rules/LaunchRules.h"
#include "game/rules/PhysicsRules.h"
#include "game/rules/ScoreRules.h"
#include "game/rules/VolleyRules.h"
#include "game/services/AdService.h"
#include "game/services/AssetNames.h"
#include "game/services/FrameSprite.h"
#include "game/services/GameFlow.h"
#include "game/services/Macros.h"
#include "game/services/NoticeLabel.h"
#include "game/services/RewardKind.h"
#include "game/services/SaturatingAdd.h"
#include "game/services/SavedKeys.h"
#include "game/services/SceneOnTop.h"
#include "game/services/SoundEffect.h"

namespace {

constexpr const char* kClick = AssetNames::kClick3;
constexpr const char* kSkillMenu = "skillMenu";
constexpr const char* kSkillLabel = "skillTimeLabel";
constexpr const char* kSpeedMenu = "upgradeSpeed";
constexpr const char* kRecallMenu = "retriveButton";
constexpr const char* kSkillTickKey = "hideSkillButton";

void removeChildIfPresent(eng::Node& parent, const char* name) {
    if (parent.getChildByName(name) != nullptr)
        parent.removeChildByName(name, true);
}

// A menu of its own holding one button that shows `frame` in both states.
eng::Menu* singleButtonMenu(const char* frame, eng::Vec2 centre, std::function<void()> handler) {
    eng::MenuItemSprite* item =
        eng::MenuItemSprite::create(FrameSprite::create(frame), FrameSprite::create(frame),
                                    [handler = std::move(handler)](eng::Ref*) { handler(); });
    item->setPosition(centre);
    eng::Menu* menu = eng::Menu::create();
    menu->addChild(item);
    menu->setPosition(0, 0);
    return menu;
}

eng::Vec2 ballVelocity(eng::Sprite* ball, eng::PhysicsBody** bodyOut) {
    eng::PhysicsBody* body = eng::PhysicsBody::of(ball);
    *bodyOut = body;
    return body != nullptr ? body->getVelocity() : eng::Vec2();
}

// Sends a ball straight down at `speed` on the masks that pass blocks and pickups.
void callBack(eng::PhysicsBody& body, float speed) {
    body.setVelocity(eng::Vec2(0, -speed));
    body.setCategoryBitmask(PhysicsRules::kRecalledBall.category);
    body.setCollisionBitmask(PhysicsRules::kRecalledBall.collision);
}

// A ball flying free touches a block's box only as deep as one physics step carries it; one
// pressed deeper into a numbered block (its centre inside, or wedged in the slit between two
// columns) has had a block grown or slid over it. Cells may be sliding after an advance, so
// the neighbours of the cell a ball falls in are looked at by where they stand now. The cells'
// measures are the same for every ball and taken once per look at all of them.
class NumberBoxes {
  public:
    explicit NumberBoxes(const PlayState& state) : state_(state) {}

    bool pressedInto(const eng::Sprite& ball) const {
        const eng::Vec2 p = ball.getPosition();
        const float radius = ball.getContentSize().width * ball.getScaleX() / 2;
        const int col = static_cast<int>(std::floor((p.x - state_.boardOrigin.x) / pitch_));
        const int row = static_cast<int>(std::floor((p.y - state_.boardOrigin.y) / pitch_));
        const float deepSq =
            (radius - VolleyRules::kWedgedDepth) * (radius - VolleyRules::kWedgedDepth);
        for (int r = std::max(0, row - 1); r <= std::min(state_.rows - 1, row + 1); ++r) {
            for (int c = std::max(0, col - 1); c <= std::min(state_.columns - 1, col + 1); ++c) {
                const BlockSprite* cell =
                    state_.blockMatrix[static_cast<size_t>(r * state_.columns + c)];
                if (cell == nullptr)
                    continue;
                // Where first: what kind it is matters only for a ball that deep, which is rare.
                const eng::Vec2 centre = cell->getPosition();
                const float dx = std::max(std::fabs(p.x - centre.x) - halfW_, 0.f);
                const float dy = std::max(std::fabs(p.y - centre.y) - halfH_, 0.f);
                if (dx * dx + dy * dy < deepSq && cell->kind == BlockKind::Number)
                    return true;
            }
        }
        return false;
    }

  private:
    const PlayState& state_;
    const float width_ = BlockSprite::getContentWidth();
    const float halfW_ = (width_ - PhysicsRules::kCellBodyTrim) / 2;
    const float halfH_ = (BlockSprite::getContentHeight() + PhysicsRules::kCellBodyTrim) / 2;
    const float pitch_ = width_ + BoardRules::kCellGap;
};

// The bonus sprite near the launcher that shrinks a little and fades out.
void showRewardSprite(GamePlay& play, const char* frame, float x) {
    eng::Sprite* sprite = FrameSprite::create(frame);
    sprite->setAnchorPoint(eng::Vec2(0, 0.5f));
    sprite->setScale(0.8f);
    sprite->setPosition(x, play.state().launcher->getPositionY());
    play.addChild(sprite, 0);
    sprite->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::ScaleTo::create(2.f, 0.9f), eng::FadeOut::create(3.f)}),
         eng::RemoveSelf::create()}));
}

}  // namespace

void GamePlay::clearLowestRows() {
    for (const PlacedCell& cleared : board.clearLowestRows()) {
        const BlockSprite* cell =
            blockMatrix[static_cast<size_t>(cleared.row * columns + cleared.col)];
        if (cell == nullptr)
            continue;
        showBlockBurst(cell);
        removeBlock(cleared.row, cleared.col);
    }
}

void GamePlay::requestReward(RewardKind kind) {
    pendingReward = kind;
    if (AdService::current().showRewarded(kind))
        return;
    NoticeLabel::show(this, "Ad is not ready");
}

// A press in the frame another scene is pushed over the game still reaches these buttons; the
// ad's reward would then find the play scene no longer listening, so they act only on top.
void GamePlay::watchGotBall() {
    if (!sceneOnTop(this))
        return;
    playSoundEffect(kClick);
    requestReward(RewardKind::ExtraBalls);
}

void GamePlay::watchGotCoins() {
    if (!sceneOnTop(this))
        return;
    playSoundEffect(kClick);
    requestReward(RewardKind::PlayCoins);
}

void GamePlay::watchGotSkill() {
    if (!sceneOnTop(this))
        return;
    requestReward(RewardKind::SkillUse);
}

void GamePlay::rewardAfterWatchAdFromMain() {
    switch (pendingReward) {
        case RewardKind::ExtraBalls:
            showRewardSprite(*this, "watch_ball.png", 10);
            ballTotal = saturatingAdd(ballTotal, ScoreRules::kRewardBalls);
            // During a volley the extra balls join from the next one.
            if (readyToAim == 1) {
                ballsLeft = ballTotal;
                volleyBalls = ballTotal;
            }
            break;
        case RewardKind::PlayCoins:
            showRewardSprite(*this, "watch_coin.png", 30);
            updateCurrentCoins(ScoreRules::kRewardCoins);
            break;
        case RewardKind::SkillUse:
            useSkill();
            break;
        default:
            break;
    }
}

void GamePlay::continueFromGameOver() {
    playSoundEffect(AssetNames::kThreeClearSound);
    clearLowestRows();
    coins = eng::services().store->getInteger(SavedKeys::currentCoin);
    if (coinLabel != nullptr)
        coinLabel->setString(std::to_string(coins));
    Macros::getInstance()->continueGranted = false;
}

void GamePlay::gamePause() {
    if (!sceneOnTop(this))
        return;
    playSoundEffect(kClick);
    GameFlow::showPause();
}

void GamePlay::purchase() {
    if (!sceneOnTop(this))
        return;
    playSoundEffect(kClick);
    // During a volley the button only clicks.
    if (readyToAim != 1)
        return;
    GameFlow::showShop();
}

void GamePlay::showRetriveBallAndSpeedy(float) {
    if (ballsLeft != 0)
        return;
    retrieveTicks += 1;
    if (retrieveTicks == VolleyRules::kOfferTick) {
        const float y = launcher->getPositionY() + launcher->getContentSize().height / 2;
        const float backWidth = FrameSprite::create("tabBack.png")->getContentSize().width;
        const float fastHeight = FrameSprite::create("tapFast.png")->getContentSize().height;
        eng::Menu* recall = singleButtonMenu("tabBack.png", eng::Vec2(backWidth / 2 + 10, y),
                                             [this] { retriveAllBall(); });
        addChild(recall, 10, kRecallMenu);
        eng::Menu* speed = singleButtonMenu(
            "tapFast.png", eng::Vec2(backWidth + 10 + fastHeight, y), [this] { upgradeSpeed(); });
        addChild(speed, 10, kSpeedMenu);
    }

    ballsBelowBlocks = true;
    ballsNotRising = true;
    const float halfBlock = BlockSprite::getContentHeight() / 2;
    for (size_t i = 0; i < balls.size(); ++i) {
        const float y = balls[i]->getPositionY();
        if (y > lowestBlockY - halfBlock)
            ballsBelowBlocks = false;
        // Heights are compared by index: after a ball came home the later ones are compared
        // with the height one place earlier, until the list is rebuilt below.
        if (i < ballHeights.size() && y - ballHeights[i] > 0)
            ballsNotRising = false;
    }

    std::vector<float>().swap(ballHeights);
    for (eng::Sprite* ball : balls) ballHeights.push_back(ball->getPositionY());

    if (VolleyRules::recallsByItself(retrieveTicks, ballsBelowBlocks, ballsNotRising))
        retriveAllBall();
}

void GamePlay::upgradeSpeed() {
    playSoundEffect(kClick);
    if (readyToAim != 1) {
        for (eng::Sprite* ball : balls) {
            eng::PhysicsBody* body = nullptr;
            const eng::Vec2 v = ballVelocity(ball, &body);
            if (body != nullptr)
                body->setVelocity(eng::Vec2(v.x * VolleyRules::kSpeedUpFactor,
                                            v.y * VolleyRules::kSpeedUpFactor));
        }
    }
    removeChildIfPresent(*this, kSpeedMenu);
}

void GamePlay::retriveAllBall() {
    playSoundEffect(kClick);
    recalling = true;
    if (readyToAim != 1) {
        for (eng::Sprite* ball : balls) {
            eng::PhysicsBody* body = nullptr;
            ballVelocity(ball, &body);
            if (body != nullptr)
                callBack(*body, LaunchRules::kRecallSpeed);
        }
        if (physicsWorld != nullptr)
            physicsWorld->setGravity(eng::Vec2(0, -LaunchRules::kRecallSpeed));
    }
    removeChildIfPresent(*this, kRecallMenu);
}

void GamePlay::freeStalledBalls() {
    if (recalling || blockMatrix.size() != static_cast<size_t>(rows * columns))
        return;
    // Flight keeps its speed between bounces, so only a ball wedged between opposite faces
    // slows down; left alone, a stopped or wedged ball would hold the volley open for good.
    const NumberBoxes numbers(state());
    for (eng::Sprite* ball : balls) {
        eng::PhysicsBody* body = nullptr;
        const eng::Vec2 v = ballVelocity(ball, &body);
        if (body == nullptr || isCalledBack(*body))
            continue;
        if (VolleyRules::isStalled(v.x * v.x + v.y * v.y, static_cast<float>(ballSpeed)) ||
            numbers.pressedInto(*ball))
            callBack(*body, static_cast<float>(ballSpeed));
    }
}

bool GamePlay::skillOffered() const {
    return getChildByName(kSkillMenu) != nullptr;
}

void GamePlay::showSkillButton() {
    skillCountdown = VolleyRules::kSkillSeconds;
    if (getChildByName(kSkillMenu) != nullptr)
        return;

    eng::Sprite* normal = FrameSprite::create("kill_button.png");
    eng::Sprite* pressed = FrameSprite::create("kill_button.png");
    pressed->setPosition(0, -2);
    eng::MenuItemSprite* item =
        eng::MenuItemSprite::create(normal, pressed, [this](eng::Ref*) { watchGotSkill(); });
    item->setScale(0.8f);
    item->setPosition(visibleSize.width - item->getContentSize().width / 2,
                      launcher->getPositionY() + 20);
    item->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(1.f, 1.0f), eng::ScaleTo::create(1.f, 0.9f)})));
    eng::Menu* menu = eng::Menu::create();
    menu->addChild(item);
    menu->setPosition(0, 0);
    addChild(menu, 10, kSkillMenu);

    skillCountdownLabel = eng::Label::createWithTTF(
        "kill 3 rows (" + std::to_string(skillCountdown) + ")", AssetNames::kBoldFont, 12);
    skillCountdownLabel->setPosition(item->getPosition());
    addChild(skillCountdownLabel, 11, kSkillLabel);

    if (!isScheduled(kSkillTickKey))
        schedule([this](float dt) { hideSkillButton(dt); }, 1.0f, kSkillTickKey);
}

void GamePlay::hideSkillButton(float) {
    if (readyToAim == 1) {
        skillCountdown -= 1;
        if (skillCountdown >= 0) {
            if (getChildByName(kSkillLabel) != nullptr && skillCountdownLabel != nullptr)
                skillCountdownLabel->setString("kill 3 rows (" + std::to_string(skillCountdown) +
                                               ")");
            return;
        }
    }
    removeChildIfPresent(*this, kSkillMenu);
    if (getChildByName(kSkillLabel) != nullptr) {
        removeChildByName(kSkillLabel, true);
    }
    skillCountdownLabel = nullptr;
    unschedule(kSkillTickKey);
}

void GamePlay::useSkill() {
    playSoundEffect(AssetNames::kThreeClearSound);
    clearLowestRows();
    removeChildIfPresent(*this, kSkillMenu);
    if (getChildByName(kSkillLabel) != nullptr) {
        removeChildByName(kSkillLabel, true);
    }
    skillCountdownLabel = nullptr;
}
