#include "game/rules/BoardRules.h"

#include "game/rules/SkinRules.h"

namespace {

struct Tier {
    int maxBallTotal;     // inclusive upper bound of the ball total
    int extraBallBelow;   // kind roll below this: extra-ball pickup
    int doublingPercent;  // doubling roll below this: value 2 x ball total
};

constexpr Tier kTiers[] = {{50, 15, 30}, {100, 10, 35}, {150, 1, 40}};
constexpr Tier kTopTier = {0, 0, 45};

const Tier& tierFor(int ballTotal) {
    for (const Tier& tier : kTiers) {
        if (ballTotal <= tier.maxBallTotal)
            return tier;
    }
    return kTopTier;
}

// The kind roll above this gives a coin; the pickup skin raises the odds of both pickups,
// whatever the tier.
constexpr int kCoinAbove = 98;
constexpr int kCoinAboveWithSkin = 95;
constexpr int kExtraBallBelowWithSkin = 17;

// A new game's board: rows from this one up draw, and a draw up to this value gets a cell.
constexpr int kFirstStartingRow = 6;
constexpr int kStartingCellUpTo = 6;

}  // namespace

bool BoardRules::startsWithCell(int row, eng::Random& random) {
    return row >= kFirstStartingRow && random.uniform(10) <= kStartingCellUpTo;
}

int BoardRules::newRowThreshold(int ballTotal) {
    if (ballTotal == 0)
        return 0;
    if (ballTotal <= 50)
        return 5;
    if (ballTotal <= 100)
        return 6;
    if (ballTotal <= 150)
        return 7;
    return 8;
}

bool BoardRules::newRowCell(int threshold, eng::Random& random) {
    return random.uniform(10) < threshold;
}

CellContent BoardRules::newCell(int ballTotal, const Skin& skin, eng::Random& random) {
    // Both rolls are drawn for every cell, before anything is decided.
    const int kindRoll = random.uniform(100);
    const int doublingRoll = random.uniform(100);

    const Tier& tier = tierFor(ballTotal);
    int extraBallBelow = tier.extraBallBelow;
    int coinAbove = kCoinAbove;
    if (skin.morePickups) {
        coinAbove = kCoinAboveWithSkin;
        extraBallBelow = kExtraBallBelowWithSkin;
    }

    if (kindRoll > coinAbove)
        return {BlockKind::Coin, 1};
    if (kindRoll < extraBallBelow)
        return {BlockKind::ExtraBall, 1};
    return {BlockKind::Number,
            doublingRoll < tier.doublingPercent ? 2 * ballTotal : ballTotal + random.uniform(2)};
}

float DangerWarning::note(CellDanger danger) {
    switch (danger) {
        case CellDanger::Distant:
            if (level_ == 1) {
                level_ = 2;
                return 1.f;
            }
            return 0.f;
        case CellDanger::Near:
            if (level_ <= 2) {
                level_ += 1;
                return 3.f;
            }
            return 0.f;
        case CellDanger::Close:
            if (level_ <= 3) {
                level_ += 1;
                return 4.f;
            }
            return 0.f;
        case CellDanger::Safe:
        case CellDanger::Leaving:
            return 0.f;
    }
    return 0.f;
}

CellDanger BoardRules::dangerOf(int row, float y, float base, float cellHeight) {
    if (row <= 0)
        return CellDanger::Leaving;
    if (y > base + 4 * cellHeight)
        return CellDanger::Distant;
    if (y > base + 3 * cellHeight)
        return CellDanger::Safe;
    if (y > base + 2 * cellHeight)
        return CellDanger::Near;
    if (y > base + cellHeight)
        return CellDanger::Close;
    return CellDanger::Leaving;
}
