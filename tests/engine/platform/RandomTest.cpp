/*
 * Pins down a seeded generator whose sequence must repeat exactly. The tests compare draws with
 * fixed values, with a reseeded run, or with a twin generator of the same seed that moves in step
 * and so shows how many draws a call used up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/platform/Random.h"

namespace eng {
namespace {

std::vector<uint32_t> draws(Random& random, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(random.next());
    return out;
}

// Values of the PCG32 reference generator (XSH-RR, default increment) for these seeds; a
// change here means saved replays and seeded test runs no longer repeat.
TEST(Random, KnownSeedsGiveTheReferenceSequence) {
    struct Case {
        uint32_t seed;
        std::vector<uint32_t> first;
    };
    const Case cases[] = {
        {0, {0xe823a24e, 0x7a7ecbd9, 0x89fd6c06, 0xae646aa8, 0xcd3cf945}},
        {42, {0xc2f57bd6, 0x6b07c4a9, 0x72b7b29b, 0x44215383, 0xf5af5ead}},
        {0xffffffff, {0x64c7a822, 0x46134030, 0x23dd6c91, 0x56bb945e, 0x9e7d208c}},
    };
    for (const auto& c : cases) {
        Random random(c.seed);
        EXPECT_EQ(draws(random, 5), c.first) << "seed " << c.seed;
        EXPECT_EQ(random.seed(), c.seed);
    }
}

TEST(Random, ReseedRepeatsTheSequenceFromItsStart) {
    Random random(7);
    std::vector<uint32_t> first = draws(random, 20);
    random.reseed(99);
    std::vector<uint32_t> other = draws(random, 20);
    random.reseed(7);
    EXPECT_EQ(draws(random, 20), first);
    EXPECT_NE(other, first);
    EXPECT_EQ(random.seed(), 7u);
}

TEST(Random, UniformIsTheNextDrawModuloN) {
    for (int n : {1, 2, 3, 7, 1000, 0x7fffffff}) {
        Random random(5);
        Random twin(5);
        for (int i = 0; i < 50; ++i) {
            int value = random.uniform(n);
            // The modulo has to be unsigned: a draw such as 0xe823a24e is above INT_MAX, and as a
            // signed number it would give a negative remainder or zero.
            ASSERT_EQ(value, static_cast<int>(twin.next() % static_cast<uint32_t>(n))) << n;
            ASSERT_GE(value, 0);
            ASSERT_LT(value, n);
        }
    }
}

TEST(Random, UniformReachesEveryValueOfASmallRange) {
    Random random(3);
    std::set<int> seen;
    // The seed is fixed, so these 200 draws are the same on every run and the test cannot fail by
    // chance.
    for (int i = 0; i < 200; ++i) seen.insert(random.uniform(7));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(Random, UniformOfAnEmptyRangeIsZeroAndLeavesTheSequenceAlone) {
    Random random(11);
    Random twin(11);
    EXPECT_EQ(random.uniform(0), 0);
    EXPECT_EQ(random.uniform(-4), 0);
    // Both generators must still be at their first draw; had either uniform call consumed one, the
    // two values would come from different positions.
    EXPECT_EQ(random.next(), twin.next());
}

}  // namespace
}  // namespace eng
