// The skin table: each stored value's pictures and trait, and what values outside the table get.

#include <gtest/gtest.h>

#include <string>

#include "game/rules/SkinRules.h"

namespace {

TEST(SkinRulesTest, EachSkinHasItsPicturesAndTrait) {
    const struct {
        int stored;
        const char* rest;
        const char* ball;
        int speed, scatter, damage, points, bonusBalls;
        bool morePickups;
        int price;
    } cases[] = {
        {0, "monster1_down.png", "bg_ball_1.png", 500, 0, 1, 1, 0, false, 0},
        {11, "card_1_down.png", "ball_card_1.png", 750, 0, 1, 1, 0, false, 30},
        {12, "card_2_down.png", "ball_card_2.png", 500, 0, 1, 1, 2, false, 90},
        {13, "card_3_down.png", "ball_card_3.png", 500, 50, 1, 1, 0, false, 200},
        {14, "card_4_down.png", "ball_card_4.png", 500, 0, 1, 1, 0, true, 300},
        {15, "card_5_down.png", "ball_card_5.png", 500, 0, 1, 2, 0, false, 500},
        {16, "card_6_down.png", "ball_card_6.png", 500, 0, 2, 1, 0, false, 900},
    };
    for (const auto& c : cases) {
        // The row has to be found first: of() answers for an unknown value too, with the row
        // stored as 0, so a missing row would otherwise show up as a list of odd field mismatches.
        ASSERT_NE(SkinRules::find(c.stored), nullptr) << c.stored;
        const Skin& skin = SkinRules::of(c.stored);
        EXPECT_EQ(skin.monsterCurrent, c.stored);
        // Turned into a std::string so that the text is compared, c.rest being a plain pointer.
        EXPECT_EQ(std::string(skin.rest), c.rest) << c.stored;
        EXPECT_EQ(std::string(skin.ball), c.ball) << c.stored;
        EXPECT_EQ(skin.speed, c.speed) << c.stored;
        EXPECT_EQ(skin.scatter, c.scatter) << c.stored;
        EXPECT_EQ(skin.damage, c.damage) << c.stored;
        EXPECT_EQ(skin.points, c.points) << c.stored;
        EXPECT_EQ(skin.bonusBalls, c.bonusBalls) << c.stored;
        EXPECT_EQ(skin.morePickups, c.morePickups) << c.stored;
        EXPECT_EQ(skin.price, c.price) << c.stored;
    }
}

TEST(SkinRulesTest, ValuesOutsideTheTableGetTheNoSkinRow) {
    // The values lie around the gaps in the table: 1, 5 and 10 between the rows 0 and 11, 17 just
    // past the last row 16, and -1 and 99 outside at either end.
    for (int stored : {-1, 1, 5, 10, 17, 99}) {
        EXPECT_EQ(SkinRules::find(stored), nullptr) << stored;
        EXPECT_EQ(SkinRules::of(stored).monsterCurrent, 0) << stored;
        EXPECT_EQ(SkinRules::numberOf(stored), 0) << stored;
    }
}

TEST(SkinRulesTest, SkinNumbersAndStoredValuesMapBothWays) {
    for (int n = 1; n <= SkinRules::kSkinCount; ++n) {
        // Skin 1 is stored as 11 and skin 6 as 16.
        EXPECT_EQ(SkinRules::storedValueOf(n), 10 + n);
        EXPECT_EQ(SkinRules::numberOf(SkinRules::storedValueOf(n)), n);
    }
    // 0 is a row of the table, yet its number is 0 like that of an unknown value, so numberOf
    // alone cannot tell the two apart.
    EXPECT_EQ(SkinRules::numberOf(0), 0);
}

}  // namespace
