#pragma once
// The physics of play as plain values: the scale and the fixed step, the filter of every kind of
// body, and the rule that steepens a flat bounce off a wall. The play scene, the planner's
// simulator and the benchmarks all read them here.

#include <cstdint>

/// The filter of one kind of body: what it is, what it bounces off, what it reports.
struct BodyMasks {
    uint32_t category = 0;
    uint32_t collision = 0;
    uint32_t contactTest = 0;
    int group = 0;
};

struct PhysicsRules {
    /// Points per Box2D metre; the engine's physics world uses the same scale.
    static constexpr float kPointsPerMeter = 32.f;
    /// Physics runs at a fixed 1/60 s of simulated time per frame: four steps of 1/240 s.
    static constexpr int kStepsPerFrame = 4;
    static constexpr float kStepTime = 1.f / 240.f;
    /// The walls are boxes this thick just outside the play area.
    static constexpr float kWallThickness = 5.f;
    /// A cell's box is this much narrower and taller than its picture: balls skim past the gaps
    /// between columns instead of catching on the corners.
    static constexpr float kCellBodyTrim = 4.f;

    static constexpr uint32_t kAllBits = 0xFFFFFFFFu;
    static constexpr uint32_t kContactTestAll = 15;
    static constexpr uint32_t kNumberCategory = 2;
    static constexpr uint32_t kNumberCollision = 5;
    static constexpr uint32_t kPickupCategory = 1;
    static constexpr uint32_t kPickupCollision = 6;
    static constexpr uint32_t kBallCategory = 4;
    static constexpr uint32_t kBallCollision = 2;
    /// Masks of a ball being called back: passes blocks and pickups, still meets the walls.
    static constexpr uint32_t kRecallCategory = 2;
    static constexpr uint32_t kRecallCollision = 4;
    static constexpr int kGroupWall = 0;
    /// Balls share a negative group: they never meet each other.
    static constexpr int kGroupBall = -1;
    static constexpr int kGroupCell = -2;

    /// The filters of the walls, the two kinds of cell, a ball and a ball being called back.
    static constexpr BodyMasks kWall{kAllBits, kAllBits, kContactTestAll, kGroupWall};
    static constexpr BodyMasks kNumberBlock{kNumberCategory, kNumberCollision, kContactTestAll,
                                            kGroupCell};
    static constexpr BodyMasks kPickup{kPickupCategory, kPickupCollision, kContactTestAll,
                                       kGroupCell};
    static constexpr BodyMasks kBall{kBallCategory, kBallCollision, kContactTestAll, kGroupBall};
    static constexpr BodyMasks kRecalledBall{kRecallCategory, kRecallCollision, kContactTestAll,
                                             kGroupBall};

    /// Vertical speed (points per second) below which a wall bounce is steepened, and by how
    /// much.
    static constexpr float kSlowBounceLimit = 40.f;
    static constexpr float kSlowBounceNudge = 2.f;

    /// A ball's vertical speed after it touched a wall, from `vy` before, both in points per
    /// second: a slow one is pushed further the way it already goes, so no ball creeps along a
    /// wall for ever. 0 and anything at or beyond the limit stay as they are.
    static constexpr float bounceSpeedY(float vy) {
        if (vy > 0 && vy < kSlowBounceLimit)
            return vy + kSlowBounceNudge;
        if (vy > -kSlowBounceLimit && vy < 0)
            return vy - kSlowBounceNudge;
        return vy;
    }
};
