// The saved skins through the wardrobe: what it reads and writes under the saved keys, which a
// save file from an earlier version already holds.

#include <gtest/gtest.h>

#include "engine/platform/KeyValueStore.h"
#include "game/services/SavedKeys.h"
#include "game/services/Wardrobe.h"
#include "tests/harness/GameHarness.h"

namespace {

TEST(WardrobeTest, OwningAndEquippingWriteTheSavedKeys) {
    GameHarness game;
    Wardrobe wardrobe(game.store());
    EXPECT_EQ(wardrobe.equipped(), 0);
    EXPECT_FALSE(wardrobe.owns(4));

    wardrobe.ownAndEquip(4);
    EXPECT_TRUE(game.savedBool(SavedKeys::monsterOwned(4)));
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 14);
    EXPECT_TRUE(wardrobe.owns(4));
    EXPECT_EQ(wardrobe.equipped(), 14);

    // Taking the skin off keeps it owned; nothing else is touched.
    wardrobe.equip(0);
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 0);
    EXPECT_TRUE(wardrobe.owns(4));
    for (int n : {1, 2, 3, 5, 6}) EXPECT_FALSE(wardrobe.owns(n)) << "skin " << n;
}

TEST(WardrobeTest, ReadsWhatASaveFileAlreadyHolds) {
    GameHarness game;
    game.store().setBool(SavedKeys::monsterOwned(6), true);
    game.store().setInteger(SavedKeys::monsterCurrent, 16);
    const Wardrobe wardrobe(game.store());
    EXPECT_TRUE(wardrobe.owns(6));
    EXPECT_EQ(wardrobe.equipped(), 16);
}

}  // namespace
