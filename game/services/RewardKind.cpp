/*
 * Turns a raw number into a kind only if a case lists it.
 */
#include "game/services/RewardKind.h"

std::optional<RewardKind> rewardKindFromNumber(int32_t number) {
    // The cast is defined for any int32_t because the enum's underlying type is fixed; 5 matches
    // no case and yields nullopt.
    switch (static_cast<RewardKind>(number)) {
        case RewardKind::ExtraBalls:
        case RewardKind::PlayCoins:
        case RewardKind::SkillUse:
        case RewardKind::Continue:
        case RewardKind::ShopCoins:
            return static_cast<RewardKind>(number);
    }
    return std::nullopt;
}
