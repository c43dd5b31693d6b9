#include "game/services/RewardResult.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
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

// Only the game-over screen asks for this kind, so the running scene is that screen and the
// pop uncovers the lost game, whose enter hook carries the continue out.
void grantContinue() {
    Macros::getInstance()->continueGranted = true;
    playSoundEffect("audio/click3.mp3");
    if (eng::Director* director = eng::Director::getInstance()) {
        director->popScene();
    }
}

}  // namespace

void jniRewardResult(int kind, int result) {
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
