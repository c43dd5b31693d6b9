#include "game/rules/SkinRules.h"

namespace {

constexpr int kNormal = Skin::kNormalSpeed;

// The first skin is faster, the second brings two balls once per game, the third scatters its
// shots to the right, the fourth brings more pickups, the fifth scores double and the sixth takes
// two off a block.
constexpr Skin kSkins[] = {
    // monsterCurrent, rest, firing, ball, speed, scatter, damage, points, bonusBalls,
    // morePickups, price; the first row is "no skin".
    {0, "monster1_down.png", "monster1_up.png", "bg_ball_1.png", kNormal, 0, 1, 1, 0, false, 0},
    {11, "card_1_down.png", "card_1_up.png", "ball_card_1.png", 750, 0, 1, 1, 0, false, 30},
    {12, "card_2_down.png", "card_2_up.png", "ball_card_2.png", kNormal, 0, 1, 1, 2, false, 90},
    {13, "card_3_down.png", "card_3_up.png", "ball_card_3.png", kNormal, 50, 1, 1, 0, false, 200},
    {14, "card_4_down.png", "card_4_up.png", "ball_card_4.png", kNormal, 0, 1, 1, 0, true, 300},
    {15, "card_5_down.png", "card_5_up.png", "ball_card_5.png", kNormal, 0, 1, 2, 0, false, 500},
    {16, "card_6_down.png", "card_6_up.png", "ball_card_6.png", kNormal, 0, 2, 1, 0, false, 900},
};

}  // namespace

const Skin* SkinRules::find(int monsterCurrent) {
    for (const Skin& skin : kSkins) {
        if (skin.monsterCurrent == monsterCurrent)
            return &skin;
    }
    return nullptr;
}

const Skin& SkinRules::of(int monsterCurrent) {
    const Skin* skin = find(monsterCurrent);
    return skin != nullptr ? *skin : kSkins[0];
}
