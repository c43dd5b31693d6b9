#pragma once
// The reward kinds a rewarded ad is asked for. The numbers are the ones "requestRewardAD" is
// passed and jniRewardResult hands back, and input scripts write: they never change. Numbers
// from outside become a kind only through rewardKindFromNumber, which refuses any other.

#include <cstdint>
#include <optional>

enum class RewardKind : int32_t {
    /// Three extra balls during play.
    ExtraBalls = 0,
    /// Five coins during play.
    PlayCoins = 1,
    /// One use of the row-clearing skill.
    SkillUse = 2,
    /// A continue after a loss.
    Continue = 3,
    /// Five coins in the shop.
    ShopCoins = 4,
};

/// The number `kind` goes by on the Java side and in scripts.
constexpr int32_t rewardKindNumber(RewardKind kind) {
    return static_cast<int32_t>(kind);
}

/// The kind numbered `number`, or nothing when no kind has that number.
std::optional<RewardKind> rewardKindFromNumber(int32_t number);
