#pragma once
// Names of the saved-progress keys in the engine's key-value store. Absent integers read 0 and
// absent booleans false; the game passes no default of its own and never deletes a key.

#include <string>

struct SavedKeys {
    /// Integer: best score reached.
    static constexpr const char* bestScore = "bestScore";
    /// Integer: coin balance.
    static constexpr const char* currentCoin = "currentCoin";
    /// Integer: equipped ball skin, 11 to 16 for skins 1 to 6, 0 for none.
    static constexpr const char* monsterCurrent = "monster_current";
    /// Boolean: the aiming tutorial has already been shown.
    static constexpr const char* showTutorial = "showTutorial";

    /// Boolean key "monster_<n>": skin n (1 to 6) is owned.
    static std::string monsterOwned(int n) { return "monster_" + std::to_string(n); }
};
