/*
 * Each call reads or writes the key-value store directly and no copy is held here, so separate
 * Wardrobe objects over one store agree; ownership and the equipped value are separate entries.
 */
#include "game/services/Wardrobe.h"

#include "engine/platform/KeyValueStore.h"
#include "game/rules/SkinRules.h"
#include "game/services/SavedKeys.h"

int Wardrobe::equipped() const {
    return store_.getInteger(SavedKeys::monsterCurrent);
}

bool Wardrobe::owns(int n) const {
    return store_.getBool(SavedKeys::monsterOwned(n));
}

void Wardrobe::own(int n) {
    store_.setBool(SavedKeys::monsterOwned(n), true);
}

void Wardrobe::equip(int monsterCurrent) {
    store_.setInteger(SavedKeys::monsterCurrent, monsterCurrent);
}

void Wardrobe::ownAndEquip(int n) {
    own(n);
    equip(SkinRules::storedValueOf(n));
}
