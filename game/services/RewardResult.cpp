#include "game/services/RewardResult.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "game/services/Macros.h"
#include "game/services/RewardKind.h"
#include "game/services/SceneEvents.h"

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
    if (eng::AudioEngine* audio = eng::services().audio) {
        audio->playEffect("audio/click3.mp3", false, 1.f, 0.f, 1.f);
    }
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
