#include "game/services/RewardResult.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "game/services/GameFlow.h"
#include "game/services/RewardKind.h"
#include "game/services/SceneEvents.h"

namespace {

void dispatch(const char* event) {
    if (eng::Director* director = eng::Director::getInstance()) {
        director->getEventDispatcher()->dispatchCustomEvent(event);
    }
}

// An ad network reports on a thread of its own; the game may only act on the main thread, so
// such a result waits there for the next frame. True when it was handed over.
bool handedToMainThread(int kind, int result) {
    eng::Director* director = eng::Director::getInstance();
    if (director == nullptr || director->isMainThread()) {
        return false;
    }
    director->getScheduler()->performFunctionInMainThread(
        [kind, result] { jniRewardResult(kind, result); });
    return true;
}

}  // namespace

void jniRewardResult(int kind, int result) {
    if (handedToMainThread(kind, result)) {
        return;
    }
    if (result <= 0) {
        return;
    }
    switch (kind) {
        case RewardKind::ExtraBalls:
        case RewardKind::PlayCoins:
            dispatch(SceneEvents::rewardUserMain);
            break;
        case RewardKind::SkillUse:
            dispatch(SceneEvents::rewardUseSkill);
            break;
        case RewardKind::Continue:
            // The grant belongs to the game-over screen over its lost game; anything else on
            // top would lose the only game to the pop, so the grant is dropped then.
            GameFlow::continueLostGame();
            break;
        case RewardKind::ShopCoins:
            dispatch(SceneEvents::rewardUserShop);
            break;
        default:
            break;
    }
}
