// Score and coins of a game in progress: the points of each contact, the milestone messages and
// the coin balance kept in step with the saved progress.

#include <memory>
#include <string>

#include "engine/base/Services.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Label.h"
#include "game/play/GamePlay.h"
#include "game/rules/SkinRules.h"
#include "game/services/AssetNames.h"
#include "game/services/SaturatingAdd.h"
#include "game/services/SavedKeys.h"

namespace {

struct Milestone {
    int score;
    const char* message;
};
constexpr Milestone kMilestones[] = {
    {50000, "Oracle Achievement >o<"},
    {100000, "Super Oracle Achievement ^3^"},
};

void showMilestone(GamePlay& play, const char* message) {
    eng::Label* label = eng::Label::createWithTTF(message, AssetNames::kBoldFont, 20);
    label->setPosition(play.state().visibleSize.width * 0.5f,
                       play.state().visibleSize.height * 0.5f);
    play.addChild(label, 10);
    label->runAction(
        eng::Sequence::create({eng::DelayTime::create(3.f), eng::RemoveSelf::create()}));
}

}  // namespace

void GamePlay::updateCurrentScores() {
    updateCurrentScores(
        SkinRules::of(eng::services().store->getInteger(SavedKeys::monsterCurrent)).points);
}

void GamePlay::updateCurrentScores(int points) {
    score = saturatingAdd(score, points);
    if (scoreLabel != nullptr)
        scoreLabel->setString(std::to_string(score));
    for (const Milestone& milestone : kMilestones) {
        if (score == milestone.score)
            showMilestone(*this, milestone.message);
    }
}

void GamePlay::updateCurrentCoins(int delta) {
    coins = saturatingAdd(coins, delta);
    eng::services().store->setInteger(SavedKeys::currentCoin, coins);
    queueCoinDisplay();
}

void GamePlay::updateCurrentCoinsFromShop() {
    coins = eng::services().store->getInteger(SavedKeys::currentCoin);
    queueCoinDisplay();
}

// The coin label is refreshed at the next scheduler update, with the balance of that moment.
// The task holds the layer's liveness flag, so a layer destroyed in between is left alone.
void GamePlay::queueCoinDisplay() {
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    if (scheduler == nullptr)
        return;
    std::shared_ptr<bool> liveness = alive;
    GamePlay* layer = this;
    scheduler->performFunctionInMainThread([liveness, layer] {
        if (!*liveness || layer->coinLabel == nullptr)
            return;
        layer->coinLabel->setString(std::to_string(layer->coins));
    });
}
