#pragma once
// The board as the planning bot sees it before a volley: every cell with its kind, value and
// centre, and the game's launch values that shape a ball's flight. Plain values in design points,
// filled from the game's read-only face, so the planner never touches the game.

#include <vector>

#include "engine/base/Geometry.h"
#include "game/app/GameView.h"
#include "game/rules/PhysicsRules.h"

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
    /// The walls are boxes this thick just outside `launch.walls`.
    float wallThickness = PhysicsRules::kWallThickness;
    /// How the volley leaves, is aimed and comes home, as the game reports it.
    GameLaunch launch;
    /// Balls of the volley.
    int balls = 1;
    /// What one contact takes off a numbered block (2 with the double-damage skin).
    int damagePerHit = 1;

    /// The board of the game `view` shows, with the equipped skin's traits.
    static PlanBoard read(const GameView& view);
};
