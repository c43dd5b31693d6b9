/*
 * Turns a start and a release point into a velocity: 3 right and 4 up at speed 500, without
 * spread, gives (300, 400).
 */
#include "game/rules/LaunchRules.h"

#include <cmath>

eng::Vec2 LaunchRules::launchVelocity(eng::Vec2 start, eng::Vec2 target, int spread, double speed) {
    const int dx = static_cast<int>(target.x - start.x) + spread;
    int dy = static_cast<int>(target.y - start.y);
    if (dx == 0 && dy == 0)
        dy = 1;
    const double len = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    return {static_cast<float>((dx * speed) / len), static_cast<float>((dy * speed) / len)};
}
