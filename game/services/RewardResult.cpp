#include "game/services/RewardResult.h"

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameOver.h"
#include "game/services/AssetNames.h"
#include "game/services/Macros.h"
#include "game/services/RewardKind.h"
#include "game/services/SceneEvents.h"
#include "game/services/SoundEffect.h"

namespace {

void dispatch(const char* event) {
    if (eng::Director* director = eng::Director::getInstance()) {
        director->getEventDispatcher()->dispatchCustomEvent(event);
    }
}

template <class Layer>
bool holds(const eng::Scene* scene) {
    if (scene == nullptr)
        return false;
    for (eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<Layer*>(child) != nullptr)
            return true;
    }
    return false;
}

// The grant belongs to the game-over screen over its lost game. A reward that finds anything
// else on top (a replay tapped as the ad closed, or a second continue ad watched after the first
// was granted) would pop the only game, so it is dropped.
void grantContinue() {
    eng::Director* director = eng::Director::getInstance();
    if (director == nullptr)
        return;
    const std::vector<eng::Scene*> stack = director->getSceneStack();
    if (stack.size() < 2 || !holds<GameOver>(stack.back()) ||
        !holds<GamePlay>(stack[stack.size() - 2]))
        return;
    Macros::getInstance()->continueGranted = true;
    playSoundEffect(AssetNames::kClick3);
    director->popScene();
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
            grantContinue();
            break;
        case RewardKind::ShopCoins:
            dispatch(SceneEvents::rewardUserShop);
            break;
        default:
            break;
    }
}
