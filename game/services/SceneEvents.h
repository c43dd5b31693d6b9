#pragma once
// Names of the custom scene events a reward result is turned into. None carries data.

struct SceneEvents {
    /// Extra balls or coins earned during play; the play scene grants the one it asked for.
    static constexpr const char* rewardUserMain = "reward_user_main";
    /// A use of the row-clearing skill earned.
    static constexpr const char* rewardUseSkill = "reward_use_skill";
    /// Coins earned in the shop.
    static constexpr const char* rewardUserShop = "reward_user_shop";
};
