#include "host/AimPlanner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Chosen points keep a hair inside the aim window, so that rounding never puts one on a bound.
constexpr float kWindowMargin = 0.01f;
// Touch points stay this far inside the screen's sides and below the top bar.
constexpr float kEdgeMargin = 1.f;
// Far enough that the game's truncation to whole points barely bends the line.
constexpr float kMaxReach = 400.f;

// What each part of an outcome is worth. A block left in the bottom row ends the game, which
// outweighs everything else; damage counts more the lower the block stands.
constexpr double kLossPenalty = 1000.0;
constexpr double kBreakWorth = 3.0;
constexpr double kExtraBallWorth = 6.0;
constexpr double kCoinWorth = 1.0;
constexpr double kRowDanger[] = {5.0, 3.0, 2.0};

double rowDanger(int row) {
    return row >= 0 && row < 3 ? kRowDanger[row] : 1.0;
}

float degreesFrom(eng::Vec2 origin, eng::Vec2 p) {
    return static_cast<float>(
        std::atan2(static_cast<double>(p.y - origin.y), static_cast<double>(p.x - origin.x)) *
        180.0 / std::numbers::pi);
}

}  // namespace

std::optional<eng::Vec2> AimPlanner::targetFor(const PlanBoard& board, float degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    const eng::Vec2 dir(static_cast<float>(std::cos(radians)),
                        static_cast<float>(std::sin(radians)));
    const eng::Vec2 start = board.launch.point;
    float reach = kMaxReach;
    if (dir.x > 0.f)
        reach = std::min(reach, (board.launch.walls.maxX() - kEdgeMargin - start.x) / dir.x);
    if (dir.x < 0.f)
        reach = std::min(reach, (board.launch.walls.minX() + kEdgeMargin - start.x) / dir.x);
    if (dir.y > 0.f)
        reach = std::min(reach, (board.launch.aimTop - kEdgeMargin - start.y) / dir.y);
    if (reach <= 0.f)
        return std::nullopt;
    const eng::Vec2 p = start + dir * reach;
    const float a = degreesFrom(board.launch.aimOrigin, p);
    if (!(a > board.launch.minDegrees + kWindowMargin &&
          a < board.launch.maxDegrees - kWindowMargin) ||
        !(p.y < board.launch.aimTop)) {
        return std::nullopt;
    }
    return p;
}

double AimPlanner::worth(const PlanBoard& board, const VolleySimulator::Outcome& outcome) {
    // The balls not flown are assumed to follow the flown ones.
    const double scale =
        static_cast<double>(board.balls) / static_cast<double>(std::max(1, outcome.ballsFlown));
    double total = 0.0;
    for (size_t i = 0; i < board.cells.size(); ++i) {
        const PlanCell& cell = board.cells[i];
        switch (cell.kind) {
            case PlanCell::Kind::Number: {
                const int damage = std::max(1, board.damagePerHit);
                const double toBreak = std::ceil(static_cast<double>(cell.value) / damage);
                const double taken = std::min(outcome.hits[i] * scale, toBreak);
                const bool broken = taken >= toBreak;
                total += taken * rowDanger(cell.row);
                if (broken)
                    total += kBreakWorth * rowDanger(cell.row);
                else if (cell.row == 0)
                    total -= kLossPenalty;
                break;
            }
            case PlanCell::Kind::ExtraBall:
                if (outcome.collected[i])
                    total += kExtraBallWorth;
                break;
            case PlanCell::Kind::Coin:
                if (outcome.collected[i])
                    total += kCoinWorth;
                break;
        }
    }
    return total;
}

std::optional<AimPlanner::Choice> AimPlanner::choose(const PlanBoard& board) const {
    VolleySimulator simulator(board, settings_.simulation);
    std::optional<Choice> best;
    const int n = std::max(1, settings_.candidates);
    for (int i = 0; i < n; ++i) {
        const float degrees =
            board.launch.minDegrees + (board.launch.maxDegrees - board.launch.minDegrees) *
                                          (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        const std::optional<eng::Vec2> target = targetFor(board, degrees);
        if (!target)
            continue;
        const double value = worth(board, simulator.run(*target));
        // Ties keep the first angle, so the choice never depends on anything but the board.
        if (!best || value > best->worth)
            best = Choice{*target, degrees, value};
    }
    return best;
}
