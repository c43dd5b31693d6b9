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

eng::Vec2 GamePlay::positionOfItem(int row, int col) {
    // The vertical pitch uses the width too, so the grid stays square even for a tall frame.
    const float w = BlockSprite::getContentWidth();
    return {boardOrigin.x + (w + BoardRules::kCellGap) * static_cast<float>(col) + w / 2,
            boardOrigin.y + (w + BoardRules::kCellGap) * static_cast<float>(row) + w / 2};
}

void GamePlay::generateBlock(int row, int col) {
    BlockSprite* block = BlockSprite::create(row, col);
    if (block == nullptr)
        return;
    block->setPosition(positionOfItem(row, col));
    lowestBlockY = std::min(lowestBlockY, block->getPositionY());

    block->setScale(0.5f);
    block->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.2f, 1.1f), eng::ScaleTo::create(0.2f, 0.9f),
                               eng::ScaleTo::create(0.2f, 1.0f)}));

    const float w = BlockSprite::getContentWidth();
    const float h = BlockSprite::getContentHeight();
    eng::PhysicsBody* body = eng::PhysicsBody::createBox(
        eng::Size(w - PhysicsRules::kCellBodyTrim, h + PhysicsRules::kCellBodyTrim),
        eng::PhysicsMaterial(0, 1, 0));
    body->setDynamic(false);
    const BodyMasks& masks =
        block->kind == BlockKind::Number ? PhysicsRules::kNumberBlock : PhysicsRules::kPickup;
    body->setContactTestBitmask(masks.contactTest);
    body->setGroup(masks.group);
    body->setCategoryBitmask(masks.category);
    body->setCollisionBitmask(masks.collision);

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

    block->setPhysicsBody(body);
    // Without the sheet's picture there is no batch (the engine has logged it); the cells then
    // go straight onto the layer at the batch's z-order so the game still plays.
    if (blockBatch != nullptr) {
        blockBatch->addChild(block);
    } else {
        addChild(block, 1);
    }
    blockMatrix[static_cast<size_t>(row * columns + col)] = block;
}

void GamePlay::initMatrix() {
    blockMatrix.assign(static_cast<size_t>(rows * columns), nullptr);
    eng::Random& random = *eng::services().random;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            if (BoardRules::startsWithCell(row, random))
                generateBlock(row, col);
        }
    }
}
