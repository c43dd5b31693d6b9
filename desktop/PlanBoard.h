#pragma once
// The board as the planning bot sees it before a volley: every cell with its kind, value and
// centre, and the few fixed values of the play scene that shape a ball's flight. Plain values in
// design points, filled from the game's read-only face, so the planner never touches the game.

#include <vector>

#include "engine/base/Geometry.h"

class GameView;

struct PlanCell {
    enum class Kind { Number, ExtraBall, Coin };
    Kind kind = Kind::Number;
    /// Hits left of a numbered block; 1 for a pickup.
    int value = 1;
    /// Grid row, 0 at the bottom: a numbered block still in row 0 after the volley loses the game.
    int row = 0;
    eng::Vec2 centre;
};

struct PlanBoard {
    std::vector<PlanCell> cells;
    /// Size of every cell's physics box.
    eng::Size cellBody;
    /// The rectangle the walls enclose; the walls are boxes of `wallThickness` just outside it.
    eng::Rect wallInside;
    float wallThickness = 5.f;
    /// Where every ball of the volley leaves from.
    eng::Vec2 ballStart;
    float ballRadius = 8.f;
    /// Launch speed in points per second.
    float ballSpeed = 500.f;
    /// A ball touching a wall with its centre at or below this height is home.
    float homeY = 100.f;
    /// Seconds between two launches of the volley.
    float launchInterval = 0.11f;
    /// Balls of the volley.
    int balls = 1;
    /// What one contact takes off a numbered block (2 with the double-damage skin).
    int damagePerHit = 1;
    /// Exclusive upper bound of the random amount the scatter skin adds to a launch's dx; 0 for
    /// every other skin.
    int scatter = 0;
    /// The aim-angle test's reference point; a release must lie strictly between the two
    /// angles (degrees above the horizontal) from it and strictly below `aimTopY`.
    eng::Vec2 aimOrigin;
    float aimMinDegrees = 10.f;
    float aimMaxDegrees = 170.f;
    float aimTopY = 0.f;

    /// The board of the game `view` shows, with the equipped skin's traits.
    static PlanBoard read(const GameView& view);
};
