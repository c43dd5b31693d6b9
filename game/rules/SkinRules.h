#pragma once
// The ball skins as a table: the pictures each gives the launcher and the balls, and its trait.
// Skins are stored as their "monster_current" value: 0 is none, 11 to 16 are skins 1 to 6.
// Values outside the table are never stored; they get the row of "no skin".

struct Skin {
    /// Launch speed of every skin but the fast one, in points per second.
    static constexpr int kNormalSpeed = 500;

    /// The "monster_current" value of this row.
    int monsterCurrent = 0;
    /// Launcher frames at rest and while firing, and the ball frame (new balls and the copy
    /// drawn where a ball comes home).
    const char* rest = "";
    const char* firing = "";
    const char* ball = "";
    /// Launch speed in points per second.
    int speed = kNormalSpeed;
    /// Points of random scatter added to a launch's horizontal aim distance (0: none).
    int scatter = 0;
    /// What one contact takes off a numbered block, and the points it scores.
    int damage = 1;
    int points = 1;
    /// Balls given once per game when the skin is first applied.
    int bonusBalls = 0;
    /// New cells are more often pickups.
    bool morePickups = false;
    /// Coins the shop asks for the skin (0: not for sale).
    int price = 0;
};

struct SkinRules {
    /// Skins 1 to 6 are stored as 11 to 16.
    static constexpr int kSkinCount = 6;
    static constexpr int kFirstStored = 11;

    /// The "monster_current" value of skin `n` (1 to 6).
    static constexpr int storedValueOf(int n) { return kFirstStored - 1 + n; }
    /// The skin number 1 to 6 of a stored value, 0 for "no skin" and values outside the table.
    static constexpr int numberOf(int monsterCurrent) {
        return monsterCurrent >= kFirstStored && monsterCurrent < kFirstStored + kSkinCount
                   ? monsterCurrent - kFirstStored + 1
                   : 0;
    }

    /// The row of `monsterCurrent`, or null for a value outside the table.
    static const Skin* find(int monsterCurrent);
    /// The row of `monsterCurrent`, the "no skin" row for a value outside the table.
    static const Skin& of(int monsterCurrent);
};
