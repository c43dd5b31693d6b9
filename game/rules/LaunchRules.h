#pragma once
// How a volley leaves and comes home, as plain rules: the start point, the launch interval, the
// aim window, the launch velocity with the game's own truncated arithmetic, and the home line.

#include "engine/base/Geometry.h"

struct LaunchRules {
    /// Where every ball of a volley leaves from: (W/2, kBallStartY).
    static constexpr float kBallStartY = 120.f;
    /// Seconds between two launches of a volley.
    static constexpr float kLaunchInterval = 0.11f;
    /// A ball touching a wall at most this far above the launcher's centre is home.
    static constexpr float kHomeMargin = 10.f;
    /// Scale of a ball sprite in flight; its physics circle scales with it.
    static constexpr float kBallScale = 0.32f;
    /// Aim window in degrees above the horizontal, both bounds excluded.
    static constexpr float kMinAimDegrees = 10.f;
    static constexpr float kMaxAimDegrees = 170.f;
    /// Speed of a recalled ball and the gravity pulling it down, in points per second (squared).
    static constexpr float kRecallSpeed = 1000.f;

    /// True when an aim of `degrees` above the horizontal lies strictly inside the window.
    static constexpr bool inAimWindow(float degrees) {
        return degrees > kMinAimDegrees && degrees < kMaxAimDegrees;
    }

    /// True when a ball whose centre is at `ballY` touching a wall is home, the launcher's
    /// centre standing at `launcherY`.
    static constexpr bool isHome(float ballY, float launcherY) {
        return ballY <= launcherY + kHomeMargin;
    }

    /// The velocity, in points per second, of a ball leaving `start` towards the release point
    /// `target` at `speed` points per second, with `spread` points added to the horizontal
    /// distance. Both distances are truncated to whole points first and the length is taken in
    /// double precision; a release on the start point itself goes straight up.
    static eng::Vec2 launchVelocity(eng::Vec2 start, eng::Vec2 target, int spread, double speed);
};
