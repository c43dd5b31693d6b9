#pragma once
// What a game pays out besides the points of each contact (those are the equipped skin's): the
// pickups and the rewarded-ad bonuses.

struct ScoreRules {
    /// An extra-ball pickup gives one ball, a coin pickup one coin.
    static constexpr int kPickupBalls = 1;
    static constexpr int kPickupCoins = 1;
    /// The rewarded-ad bonuses during play: three balls, five coins.
    static constexpr int kRewardBalls = 3;
    static constexpr int kRewardCoins = 5;
};
