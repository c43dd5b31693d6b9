// The ball skins: the frames each skin gives the launcher and the balls, and the launcher's
// resting picture with the second skin's once-per-game bonus.

#include "engine/base/Services.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "game/play/GamePlay.h"
#include "game/services/SaturatingAdd.h"
#include "game/services/SavedKeys.h"

namespace {

struct Skin {
    int monsterCurrent;
    const char* rest;
    const char* firing;
    const char* ball;
};

constexpr Skin kSkins[] = {
    {0, "monster1_down.png", "monster1_up.png", "bg_ball_1.png"},
    {11, "card_1_down.png", "card_1_up.png", "ball_card_1.png"},
    {12, "card_2_down.png", "card_2_up.png", "ball_card_2.png"},
    {13, "card_3_down.png", "card_3_up.png", "ball_card_3.png"},
    {14, "card_4_down.png", "card_4_up.png", "ball_card_4.png"},
    {15, "card_5_down.png", "card_5_up.png", "ball_card_5.png"},
    {16, "card_6_down.png", "card_6_up.png", "ball_card_6.png"},
};

const Skin* findSkin(int monsterCurrent) {
    for (const Skin& skin : kSkins) {
        if (skin.monsterCurrent == monsterCurrent)
            return &skin;
    }
    return nullptr;
}

// Traits at launch: the first skin is faster, the third scatters its shots to the right.
constexpr int kFastSkin = 11;
constexpr int kFastSpeed = 750;
constexpr int kNormalSpeed = 500;
constexpr int kScatterSkin = 13;
constexpr int kScatterRange = 50;

// Traits at contact: the fifth skin scores double, the sixth takes two off a block.
constexpr int kDoubleScoreSkin = 15;
constexpr int kDoubleDamageSkin = 16;

// The second skin's trait: two more balls, once per game.
constexpr int kBonusSkin = 12;
constexpr int kBonusBalls = 2;

const Skin& skinOrNone(int monsterCurrent) {
    const Skin* skin = findSkin(monsterCurrent);
    return skin != nullptr ? *skin : kSkins[0];
}

}  // namespace

const char* GamePlay::launcherRestFrame(int monsterCurrent) {
    return skinOrNone(monsterCurrent).rest;
}

const char* GamePlay::launcherFiringFrame(int monsterCurrent) {
    return skinOrNone(monsterCurrent).firing;
}

const char* GamePlay::ballFrame(int monsterCurrent) {
    return skinOrNone(monsterCurrent).ball;
}

int GamePlay::launchSpeed(int monsterCurrent) {
    return monsterCurrent == kFastSkin ? kFastSpeed : kNormalSpeed;
}

int GamePlay::launchScatter(int monsterCurrent) {
    return monsterCurrent == kScatterSkin ? kScatterRange : 0;
}

int GamePlay::hitDamage(int monsterCurrent) {
    return monsterCurrent == kDoubleDamageSkin ? 2 : 1;
}

int GamePlay::hitPoints(int monsterCurrent) {
    return monsterCurrent == kDoubleScoreSkin ? 2 : 1;
}

void GamePlay::updateMonsterSkin() {
    const int current = eng::services().store->getInteger(SavedKeys::monsterCurrent);
    const Skin* skin = findSkin(current);
    if (skin == nullptr)
        return;
    launcher->setSpriteFrame(skin->rest);
    if (current == 0)
        return;

    bool& given = skinBonusGiven[static_cast<size_t>(current - 11)];
    if (given)
        return;
    given = true;
    if (current == kBonusSkin) {
        ballTotal = saturatingAdd(ballTotal, kBonusBalls);
        ballsLeft = ballTotal;
        volleyBalls = ballTotal;
    }
}
