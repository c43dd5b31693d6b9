#pragma once
// The planning bot's choice of aim: it flies the coming volley at evenly spaced angles across the
// aim window in a VolleySimulator and keeps the angle whose outcome scores best. The few balls it
// flies stand for the whole volley: their hits are scaled up to the volley's size, capped by what
// each block can take. An outcome is worth its hits, the blocks it breaks, the pickups it
// collects and, above all, the danger it removes: a numbered block left in the bottom row loses
// the game at the coming board advance, and one in the next row is the next volley's problem.

#include <optional>

#include "engine/base/Geometry.h"
#include "host/PlanBoard.h"
#include "host/VolleySimulator.h"

class AimPlanner {
  public:
    struct Settings {
        /// Angles tried, evenly spaced strictly inside the aim window.
        int candidates = 48;
        VolleySimulator::Settings simulation;
    };

    struct Choice {
        /// Where the finger lifts.
        eng::Vec2 target;
        /// Launch angle in degrees above the horizontal.
        float degrees = 90.f;
        /// The outcome's worth (see the header comment).
        double worth = 0.0;
    };

    explicit AimPlanner(Settings settings) : settings_(settings) {}

    /// The best release point for the volley on `board`; none when no angle gives a usable
    /// touch point (a board with no room to aim).
    std::optional<Choice> choose(const PlanBoard& board) const;

    /// The touch point that launches the volley at `degrees` above the horizontal: as far along
    /// the line from the ball's start as the screen and the top bar allow; none when it would
    /// fall outside the aim window or area.
    static std::optional<eng::Vec2> targetFor(const PlanBoard& board, float degrees);

    /// The worth of `outcome` for the volley on `board`.
    static double worth(const PlanBoard& board, const VolleySimulator::Outcome& outcome);

    const Settings& settings() const { return settings_; }

  private:
    Settings settings_;
};
