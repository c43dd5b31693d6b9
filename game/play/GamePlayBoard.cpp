// The board grid: cell centres, placing a new cell with its animation and body, and the
// starting board.

#include <algorithm>
#include <string>

#include "engine/base/Services.h"
#include "engine/core/Actions.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"
#include "engine/render/SpriteBatchNode.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/PhysicsRules.h"
#include "game/services/AssetNames.h"
#include "game/services/Macros.h"

eng::Vec2 GamePlay::positionOfItem(int row, int col) {
    return board.centreOf(row, col);
}

void GamePlay::generateBlock(int row, int col) {
    placeBlock(row, col, BlockSprite::rollContent());
}

namespace {

// A new cell grows in from half its size with a little overshoot.
void popIn(BlockSprite* block) {
    block->setScale(0.5f);
    block->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.2f, 1.1f), eng::ScaleTo::create(0.2f, 0.9f),
                               eng::ScaleTo::create(0.2f, 1.0f)}));
}

// The box of a cell, without its filter: a ball bounces off a numbered block's and passes
// through a pickup's.
eng::PhysicsBody* cellBody() {
    eng::PhysicsBody* body = eng::PhysicsBody::createBox(
        eng::Size(BlockSprite::getContentWidth() - PhysicsRules::kCellBodyTrim,
                  BlockSprite::getContentHeight() + PhysicsRules::kCellBodyTrim),
        eng::PhysicsMaterial(0, 1, 0));
    body->setDynamic(false);
    return body;
}

}  // namespace

void GamePlay::placeBlock(int row, int col, CellContent content) {
    BlockSprite* block = BlockSprite::create(row, col, content);
    if (block == nullptr) {
        // A cell that cannot be drawn is not on the board either.
        board.remove(row, col);
        return;
    }
    board.place(row, col, content);
    block->setPosition(positionOfItem(row, col));
    lowestBlockY = std::min(lowestBlockY, block->getPositionY());
    popIn(block);
    eng::PhysicsBody* body = cellBody();
    filterBody(*body, block->kind == BlockKind::Number ? PhysicsRules::kNumberBlock
                                                       : PhysicsRules::kPickup);
    decorateCell(block);
    block->setPhysicsBody(body);
    attachCell(block, row, col);
}

void GamePlay::decorateCell(BlockSprite* block) {
    switch (block->kind) {
        case BlockKind::Number: {
            eng::Label* label = eng::Label::createWithTTF(std::to_string(block->value),
                                                          AssetNames::kRegularFont, 20);
            label->setPosition(block->getPosition());
            addChild(label, 10);
            block->numberLabel = label;
            break;
        }
        case BlockKind::ExtraBall:
            block->runAction(eng::RepeatForever::create(eng::Sequence::create(
                {eng::ScaleTo::create(1.f, 1.5f), eng::ScaleTo::create(1.f, 1.0f)})));
            break;
        case BlockKind::Coin:
            block->runAction(
                eng::RepeatForever::create(eng::RotateBy::create(5.f, eng::Vec3(0, 360, 0))));
            break;
    }
}

void GamePlay::attachCell(BlockSprite* block, int row, int col) {
    // Without the sheet's picture there is no batch (the engine has logged it); the cells then
    // go straight onto the layer at the batch's z-order so the game still plays.
    if (blockBatch != nullptr) {
        blockBatch->addChild(block);
    } else {
        addChild(block, 1);
    }
    blockMatrix[static_cast<size_t>(row * columns + col)] = block;
}

void GamePlay::removeBlock(int row, int col) {
    board.remove(row, col);
    if (!board.contains(row, col))
        return;
    BlockSprite*& cell = blockMatrix[static_cast<size_t>(row * columns + col)];
    if (cell == nullptr)
        return;
    if (cell->numberLabel != nullptr) {
        cell->numberLabel->removeFromParent();
        cell->numberLabel = nullptr;
    }
    cell->removeFromParent();
    cell = nullptr;
}

void GamePlay::initMatrix() {
    blockMatrix.assign(static_cast<size_t>(rows * columns), nullptr);
    board = Board(
        BoardLayout{boardOrigin, BlockSprite::getContentWidth(), BlockSprite::getContentHeight()});
    const std::vector<PlacedCell> start =
        board.fillStart(Macros::getInstance()->ballTotal, equippedSkin(), *eng::services().random);
    for (const PlacedCell& cell : start) placeBlock(cell.row, cell.col, cell.content);
}
