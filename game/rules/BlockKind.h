#pragma once
// What a board cell holds. The value is what the state dump and the recordings write.

#include <cstdint>

enum class BlockKind : int32_t {
    Number = 0,     ///< numbered block: collides with balls, loses hits on each contact
    ExtraBall = 1,  ///< extra-ball pickup: balls pass through and collect it
    Coin = 2,       ///< coin pickup: balls pass through and collect it
};
