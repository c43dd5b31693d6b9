/*
 * Copies the game's cells, launch values and ball count out of the view into plain values, so a
 * planner can work on them without the game.
 */
#include "desktop/PlanBoard.h"

#include "game/app/GameView.h"

PlanBoard PlanBoard::read(const GameView& view) {
    PlanBoard board;
    for (const GameCell& cell : view.cells()) {
        PlanCell plan;
        // Every kind other than Number and ExtraBall becomes a Coin, a newly added one too.
        plan.kind = cell.kind == BlockKind::Number      ? PlanCell::Kind::Number
                    : cell.kind == BlockKind::ExtraBall ? PlanCell::Kind::ExtraBall
                                                        : PlanCell::Kind::Coin;
        plan.value = cell.hits;
        plan.row = cell.row;
        plan.centre = cell.position;
        // Overwritten for each cell, so the last one's size stands for all; with no cells it keeps
        // its default.
        board.cellBody = cell.size;
        board.cells.push_back(plan);
    }
    const GameLaunch launch = view.launch();
    board.wallInside = launch.walls;
    board.ballStart = launch.point;
    board.ballRadius = launch.ballRadius;
    board.ballSpeed = launch.speed;
    board.homeY = launch.homeHeight;
    board.launchInterval = launch.interval;
    board.balls = view.volley().balls;
    board.damagePerHit = GameView::hit().damage;
    board.scatter = launch.scatter;
    board.aimOrigin = launch.aimOrigin;
    board.aimTopY = launch.aimTop;
    board.aimMinDegrees = launch.minDegrees;
    board.aimMaxDegrees = launch.maxDegrees;
    // wallThickness is not read from the view: it stays at the header's 5.
    return board;
}
