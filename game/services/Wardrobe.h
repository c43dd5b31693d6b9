#pragma once
// The skins a player owns and wears, kept in the saved progress: "monster_<n>" for each skin
// owned, "monster_current" for the one equipped. Every change is saved at once.

namespace eng {
class KeyValueStore;
}

class Wardrobe {
  public:
    /// The wardrobe kept in `store`, which must outlive it.
    explicit Wardrobe(eng::KeyValueStore& store) : store_(store) {}

    /// The equipped skin's "monster_current" value (0: none).
    int equipped() const;
    /// True when skin `n` (1 to 6) is owned.
    bool owns(int n) const;
    /// Marks skin `n` (1 to 6) as owned.
    void own(int n);
    /// Equips the skin stored as `monsterCurrent` (0 takes the skin off).
    void equip(int monsterCurrent);
    /// Owns and equips skin `n` (1 to 6), as a player buying it and choosing it in the shop.
    void ownAndEquip(int n);

  private:
    eng::KeyValueStore& store_;
};
