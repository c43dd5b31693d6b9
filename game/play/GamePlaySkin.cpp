// The launcher's resting picture in the equipped skin, and the bonus a skin gives once per game.

#include "engine/base/Services.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/SkinRules.h"
#include "game/services/SaturatingAdd.h"
#include "game/services/SavedKeys.h"

// Applies the saved skin to the launcher's picture and, the first time a numbered skin is seen,
// adds its bonus balls; repeat calls with that skin only set the picture again.
void GamePlay::updateMonsterSkin() {
    const int current = eng::services().store->getInteger(SavedKeys::monsterCurrent);
    const Skin* skin = SkinRules::find(current);
    if (skin == nullptr)
        return;
    launcher->setSpriteFrame(skin->rest);
    const int number = SkinRules::numberOf(current);
    if (number == 0)
        return;

    // Skin numbers count from 1 and the flags from 0, so number 3 uses flag 2; number 0 has
    // already returned, since its index would wrap to a huge value.
    bool& given = skinBonusGiven[static_cast<size_t>(number - 1)];
    if (given)
        return;
    given = true;
    if (skin->bonusBalls > 0) {
        ballTotal = saturatingAdd(ballTotal, skin->bonusBalls);
        ballsLeft = ballTotal;
        // A volley ends when ballsReturned equals volleyBalls, so this count has to include the
        // bonus balls.
        volleyBalls = ballTotal;
    }
}

// Reads the store on every call, so a newly saved skin applies from the next hit or ball that
// comes home.
const Skin& GamePlay::equippedSkin() {
    return SkinRules::of(eng::services().store->getInteger(SavedKeys::monsterCurrent));
}
