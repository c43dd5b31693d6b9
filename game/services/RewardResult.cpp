#include "game/services/RewardResult.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/Log.h"
#include "game/services/GameFlow.h"
#include "game/services/RewardKind.h"
#include "game/services/SceneEvents.h"

namespace {

void dispatch(const char* event) {
    if (eng::Director* director = eng::Director::getInstance()) {
        director->getEventDispatcher()->dispatchCustomEvent(event);
    }
}

void grant(RewardKind kind) {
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
    }
}

}  // namespace

void jniRewardResult(int kind, int result) {
    eng::Director* director = eng::Director::getInstance();
    if (director != nullptr && !director->isMainThread()) {
        // The game may only act on its main thread; the hosts hand results over through their
        // RewardQueue, so this is a host's fault, not the ad network's.
        eng::Log::print(eng::Log::Level::Error, "ads",
                        "reward result (kind %d, result %d) reported off the main thread; dropped",
                        kind, result);
        return;
    }
    const std::optional<RewardKind> known = rewardKindFromNumber(kind);
    if (!known) {
        eng::Log::print(eng::Log::Level::Warn, "ads",
                        "reward result for unknown kind %d (result %d); ignored", kind, result);
        return;
    }
    if (result <= 0) {
        return;
    }
    grant(*known);
}
