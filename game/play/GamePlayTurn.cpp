// The board advance after each volley: every cell down one row, the danger warning, the loss,
// the empty-board celebration, a new top row and the reset for the next aim.

#include <algorithm>

#include "engine/base/Services.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystemQuad.h"
#include "engine/render/Sprite.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/BoardRules.h"
#include "game/services/AssetNames.h"
#include "game/services/FrameSprite.h"
#include "game/services/GameFlow.h"
#include "game/services/Macros.h"
#include "game/services/SoundEffect.h"

namespace {

// Children that belong to one aim only; the advance takes them away.
constexpr const char* kTurnButtons[] = {"skillMenu", "upgradeSpeed", "retriveButton",
                                        "skillTimeLabel"};

constexpr float kSlideTime = 0.2f;

}  // namespace

// Each call does one of two jobs. With turnOver set it runs the whole advance, whose reset clears
// the flag again, so one finished volley moves the board once. Otherwise it only lowers
// lowestBlockY, which cannot rise again before the next reset.
void GamePlay::dropBlock(float) {
    if (turnOver) {
        advanceBoard();
        return;
    }
    // Follows the cells down while they slide after an advance.
    for (BlockSprite* cell : blockMatrix) {
        if (cell != nullptr)
            lowestBlockY = std::min(lowestBlockY, cell->getPositionY());
    }
}

void GamePlay::advanceBoard() {
    for (const char* name : kTurnButtons) {
        if (getChildByName(name) != nullptr)
            removeChildByName(name, true);
    }

    // The board moves all its cells first. The pictures then replay its steps in the same order,
    // bottom up in each column, so the slot below a picture is already vacated when it moves in.
    const Advance advance = board.advance();
    // The level lives for one advance only. From this fresh start a Distant, a Near and a Close
    // cell in turn give scales 1, 3 and 4; a result of 0 keeps the current speed.
    DangerWarning warning;
    for (const AdvanceStep& step : advance.steps) {
        slideCell(step);
        if (const float scale = warning.note(step.danger); scale > 0.f && redLineScheduler)
            redLineScheduler->setTimeScale(scale);
        if (step.danger == CellDanger::Close)
            showSkillButton();
    }

    // Both cannot hold, since a loss needs a cell on the board. Neither branch returns: the new
    // row and the reset below run even after a loss.
    if (advance.lost) {
        gameOver();
    } else if (advance.wasEmpty) {
        celebrateClearBoard();
    }

    // Must follow the advance, which has just vacated the top row; placing earlier would overwrite
    // cells still standing there.
    const std::vector<PlacedCell> newRow =
        board.addTopRow(Macros::getInstance()->ballTotal, equippedSkin(), *eng::services().random);
    for (const PlacedCell& cell : newRow) placeBlock(cell.row, cell.col, cell.content);

    updateAllParameter();
}

void GamePlay::slideCell(const AdvanceStep& step) {
    const int r = step.fromRow;
    const int c = step.col;
    BlockSprite* cell = blockMatrix[static_cast<size_t>(r * columns + c)];
    if (cell == nullptr)
        return;
    blockMatrix[static_cast<size_t>(r * columns + c)] = nullptr;
    // Nothing lies below row 0: a cell there leaves the board below.
    if (r > 0)
        blockMatrix[static_cast<size_t>((r - 1) * columns + c)] = cell;
    cell->setRow(r - 1);

    // Starts from the exact grid place, so the remains of an earlier slide do not add up.
    cell->setPosition(positionOfItem(r, c));
    const eng::Vec2 target = positionOfItem(r - 1, c);
    if (cell->kind == BlockKind::Number && cell->numberLabel != nullptr) {
        cell->numberLabel->setPosition(cell->getPosition());
        cell->numberLabel->runAction(eng::MoveTo::create(kSlideTime, target));
    }
    cell->runAction(eng::MoveTo::create(kSlideTime, target));
    if (step.danger != CellDanger::Leaving)
        return;
    if (cell->kind == BlockKind::Number && cell->numberLabel != nullptr) {
        cell->numberLabel->removeFromParent();
        cell->numberLabel = nullptr;
    }
    // Row 1 can leave too when the picture is tall: with a width of 40 and a height of 70 its
    // centre is 65 above the base, not over 70. The slot is cleared because blockMatrix does not
    // own the cell and would keep a stale pointer.
    if (r > 0)
        blockMatrix[static_cast<size_t>((r - 1) * columns + c)] = nullptr;
    cell->removeFromParent();
}

void GamePlay::celebrateClearBoard() {
    const eng::Vec2 centre(visibleSize.width * 0.5f, visibleSize.height * 0.5f);
    eng::ParticleSystemQuad* burst =
        eng::ParticleSystemQuad::create(AssetNames::kAllClearParticles);
    burst->setAutoRemoveOnFinish(true);
    burst->setBlendAdditive(false);
    burst->setPosition(centre);
    burst->setScale(0.5f);
    addChild(burst, 10);

    eng::Sprite* banner = FrameSprite::create("AllCleaner.png");
    banner->setPosition(centre);
    addChild(banner, 20);
    banner->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.0f),
                               eng::DelayTime::create(0.5f), eng::RemoveSelf::create()}));
    playSoundEffect(AssetNames::kAllClearSound);
}

void GamePlay::updateAllParameter() {
    readyToAim = 1;
    retrieveTicks = 0;
    turnOver = false;
    recalling = false;
    if (physicsWorld != nullptr)
        physicsWorld->setGravity(eng::Vec2(0, 0));
    // Swapping with a temporary also frees the storage. Only the pointers go; no sprite is taken
    // from its parent here.
    std::vector<eng::Sprite*>().swap(balls);
    lowestBlockY = visibleSize.height;
}

void GamePlay::gameOver() {
    playSoundEffect(AssetNames::kGameOverSound);
    Macros::getInstance()->lastScore = score;
    // The play scene stays underneath, frozen, so a granted continue can resume it.
    GameFlow::showGameOver();
}
