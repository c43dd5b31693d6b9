// The game's physics table in a world of the engine: which bodies bounce off which, which pass
// through, and which contacts are reported. The masks come from the game itself.

#include <ostream>
#include <string>

#include "game/app/GameView.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

Masks fromGame(const GameBodyMasks& m) {
    return {m.category, m.collision, m.contactTest, m.group};
}

const GamePhysicsMasks kTable = GameView::physicsMasks();
const Masks kGameWall = fromGame(kTable.wall);
const Masks kGameBlock = fromGame(kTable.numberBlock);
const Masks kGamePickup = fromGame(kTable.pickup);
const Masks kGameBall = fromGame(kTable.ball);
const Masks kGameRecall = fromGame(kTable.recalledBall);

class PairingTest : public PhysicsFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairingTest, MoverBouncesOrPassesAndIsReportedAsTheMasksSay) {
    expectPairing(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    GameTable, PairingTest,
    ::testing::Values(
        PairCase{"BallWall", kGameBall, Other::Walls, kGameWall, true, 1},
        PairCase{"BallBlock", kGameBall, Other::Block, kGameBlock, true, 1},
        PairCase{"BallPickup", kGameBall, Other::Pickup, kGamePickup, false, 1},
        PairCase{"BallBall", kGameBall, Other::Ball, kGameBall, false, 0},
        PairCase{"RecalledBallWall", kGameRecall, Other::Walls, kGameWall, true, 1},
        PairCase{"RecalledBallBlock", kGameRecall, Other::Block, kGameBlock, false, 1},
        PairCase{"RecalledBallPickup", kGameRecall, Other::Pickup, kGamePickup, false, 1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace physics_test
