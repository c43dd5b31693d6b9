#pragma once
// A volley in the air as plain rules: when the player is offered the speed-up and the recall,
// when the balls are called back by themselves, when a ball counts as stalled, and how long the
// row-clearing skill is offered. The play scene keeps the clocks; these say what they mean.

struct VolleyRules {
    /// Once every ball is launched, the volley is checked every second; at this check the
    /// speed-up and the recall are offered.
    static constexpr int kOfferTick = 6;
    /// Every this many checks, balls that all stay below the blocks and none of which rose are
    /// called back.
    static constexpr int kAutoRecallEvery = 2;
    /// The speed-up multiplies every flying ball's velocity by this, once per volley.
    static constexpr float kSpeedUpFactor = 2.f;
    /// Seconds the skill is offered for.
    static constexpr int kSkillSeconds = 5;
    /// A ball pressed deeper than this (points) into a numbered block's box has had the block
    /// grown or slid over it, and is stalled.
    static constexpr float kWedgedDepth = 3.f;

    /// True when the check numbered `tick` calls back balls that are all below the blocks
    /// (`belowBlocks`) and none of which rose since the last check (`notRising`).
    static constexpr bool recallsByItself(int tick, bool belowBlocks, bool notRising) {
        return tick % kAutoRecallEvery == 0 && belowBlocks && notRising;
    }

    /// True when a ball whose squared speed is `speedSq` is stalled in a volley launched at
    /// `launchSpeed`, both in points per second: it is slower than half the launch speed.
    static constexpr bool isStalled(float speedSq, float launchSpeed) {
        return speedSq < launchSpeed * launchSpeed / 4.f;
    }
};
