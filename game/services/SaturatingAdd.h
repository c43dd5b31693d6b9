#pragma once
// The game's counters (score, coin balance, ball total) stop at the int32 maximum instead of
// wrapping, so a long game or a large saved balance never turns negative through arithmetic.

#include <cstdint>
#include <limits>

/// `total` + `amount`, held within the int32 range.
constexpr int32_t saturatingAdd(int32_t total, int32_t amount) {
    const int64_t sum = int64_t{total} + amount;
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}
