#pragma once
// The reward kinds passed to "requestRewardAD" and handed back to jniRewardResult.

struct RewardKind {
    /// Three extra balls during play.
    static constexpr int ExtraBalls = 0;
    /// Five coins during play.
    static constexpr int PlayCoins = 1;
    /// One use of the row-clearing skill.
    static constexpr int SkillUse = 2;
    /// A continue after a loss.
    static constexpr int Continue = 3;
    /// Five coins in the shop.
    static constexpr int ShopCoins = 4;
};
