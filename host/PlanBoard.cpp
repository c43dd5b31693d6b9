/*
 * Translates what a GameView reports into the plain board the planner works on.
 */
#include "host/PlanBoard.h"

PlanBoard PlanBoard::read(const GameView& view) {
    PlanBoard board;
    for (const GameCell& cell : view.cells()) {
        PlanCell plan;
        // Whatever is neither a number nor an extra ball becomes a coin.
        plan.kind = cell.kind == BlockKind::Number      ? PlanCell::Kind::Number
                    : cell.kind == BlockKind::ExtraBall ? PlanCell::Kind::ExtraBall
                                                        : PlanCell::Kind::Coin;
        plan.value = cell.hits;
        plan.row = cell.row;
        plan.centre = cell.position;
        // Overwritten on each pass: the last cell's size stands for all.
        board.cellBody = cell.size;
        board.cells.push_back(plan);
    }
    board.launch = view.launch();
    board.balls = view.volley().balls;
    board.damagePerHit = GameView::hit().damage;
    return board;
}
