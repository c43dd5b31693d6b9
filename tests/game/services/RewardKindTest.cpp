// The reward kinds at the boundary: the numbers the Java side, input scripts and the saved
// recordings speak are fixed, and a number that names no kind is refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "game/services/RewardKind.h"

namespace {

TEST(RewardKindTest, NumbersConvertBothWaysAndOthersAreRefused) {
    struct Case {
        int32_t number;
        std::optional<RewardKind> kind;
    };
    const Case cases[] = {
        {0, RewardKind::ExtraBalls},
        {1, RewardKind::PlayCoins},
        {2, RewardKind::SkillUse},
        {3, RewardKind::Continue},
        {4, RewardKind::ShopCoins},
        // Just past either end, far out, and the extremes a 32-bit int can carry.
        {5, std::nullopt},
        {-1, std::nullopt},
        {100, std::nullopt},
        {std::numeric_limits<int32_t>::max(), std::nullopt},
        {std::numeric_limits<int32_t>::min(), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<RewardKind> got = rewardKindFromNumber(c.number);
        EXPECT_EQ(got, c.kind) << "number " << c.number;
        if (got) {
            EXPECT_EQ(rewardKindNumber(*got), c.number) << "number " << c.number;
        }
    }
}

}  // namespace
