// Contacts in the play scene: balls wearing down blocks, collecting pickups, steepening flat
// bounces off the walls and coming home near the bottom, and the end of a volley.

#include <algorithm>
#include <string>

#include "engine/core/Actions.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystemQuad.h"
#include "engine/render/Sprite.h"
#include "game/play/BlockBump.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/LaunchRules.h"
#include "game/rules/PhysicsRules.h"
#include "game/rules/ScoreRules.h"
#include "game/services/AssetNames.h"
#include "game/services/FrameSprite.h"
#include "game/services/Macros.h"
#include "game/services/SaturatingAdd.h"
#include "game/services/SoundEffect.h"

namespace {

eng::PhysicsBody* bodyOf(eng::PhysicsShape* shape) {
    return shape != nullptr ? shape->getBody() : nullptr;
}

}  // namespace

bool GamePlay::onContactBegin(eng::PhysicsContact& contact) {
    eng::PhysicsBody* bodyA = bodyOf(contact.getShapeA());
    eng::PhysicsBody* bodyB = bodyOf(contact.getShapeB());
    if (bodyA == nullptr || bodyB == nullptr)
        return true;
    eng::Node* a = bodyA->getNode();
    eng::Node* b = bodyB->getNode();
    if (a == nullptr || b == nullptr)
        return true;
    const int groupA = bodyA->getGroup();
    const int groupB = bodyB->getGroup();

    constexpr int kGroupWall = PhysicsRules::kGroupWall;
    constexpr int kGroupCell = PhysicsRules::kGroupCell;
    constexpr int kGroupBall = PhysicsRules::kGroupBall;
    // A ball called back passes the board without wearing or collecting anything.
    if (!recalling && !isCalledBack(*bodyA) && !isCalledBack(*bodyB)) {
        if (groupB != kGroupWall && groupA == kGroupCell) {
            if (auto* cell = dynamic_cast<BlockSprite*>(a))
                hitBoardCell(cell);
        }
        // A pickup collected just now cannot start a recall, but keep the order of the checks.
        if (!recalling && groupA != kGroupWall && groupB == kGroupCell) {
            if (auto* cell = dynamic_cast<BlockSprite*>(b))
                hitBoardCell(cell);
        }
    }

    if (groupA != kGroupWall && groupB != kGroupWall)
        return true;
    if (groupA == kGroupBall) {
        ballTouchesWall(a);
    } else if (groupB == kGroupBall) {
        ballTouchesWall(b);
    }
    return true;
}

bool GamePlay::isCalledBack(const eng::PhysicsBody& body) {
    return body.getGroup() == PhysicsRules::kGroupBall &&
           body.getCategoryBitmask() == PhysicsRules::kRecalledBall.category;
}

void GamePlay::hitBoardCell(BlockSprite* cell) {
    const size_t index = static_cast<size_t>(cell->row * columns + cell->col);
    // Only while the grid still holds this picture is the contact the board's: a block hit
    // again while it closes, or a pickup reported twice, has left the board already.
    const bool onBoard = index < blockMatrix.size() && blockMatrix[index] == cell;
    if (cell->kind == BlockKind::Number) {
        wearBlock(cell, onBoard);
    } else {
        collectPickup(cell, onBoard);
    }
}

void GamePlay::wearBlock(BlockSprite* cell, bool onBoard) {
    // One look at the saved skin serves the hit's damage and its points: nothing in between
    // changes what is saved.
    const Skin& skin = equippedSkin();
    const int damage = skin.damage;
    if (onBoard) {
        board.hit(cell->row, cell->col, damage, &cell->value);
    } else {
        cell->value -= damage;
    }

    if (cell->value > 0) {
        if (cell->numberLabel != nullptr)
            cell->numberLabel->setString(std::to_string(cell->value));
        cell->runAction(BlockBump::create(false));
        cell->updateTexture(cell->value);
    } else {
        // A block hit again while it closes is destroyed (and scored) again; its cell is
        // already empty by then.
        showBlockBurst(cell);
        if (onBoard)
            blockMatrix[static_cast<size_t>(cell->row * columns + cell->col)] = nullptr;

        cell->runAction(BlockBump::create(true));
        if (eng::Label* label = cell->numberLabel) {
            // The cell forgets its label when the label goes, so a later hit during the
            // closing animation never reaches a freed label.
            eng::RefPtr<BlockSprite> keep(cell);
            label->runAction(eng::Sequence::create(
                {eng::DelayTime::create(BlockBump::kDuration), eng::CallFunc::create([keep] {
                     if (keep->numberLabel != nullptr) {
                         keep->numberLabel->removeFromParent();
                         keep->numberLabel = nullptr;
                     }
                 })}));
        }
    }
    updateCurrentScores(skin.points);
    playSoundEffect(AssetNames::kBlockSound);
}

void GamePlay::collectPickup(BlockSprite* cell, bool onBoard) {
    // A pickup reported twice in one step is collected once.
    if (cell->getParent() == nullptr)
        return;
    if (cell->kind == BlockKind::ExtraBall) {
        ballTotal = saturatingAdd(ballTotal, ScoreRules::kPickupBalls);
    } else {
        updateCurrentCoins(ScoreRules::kPickupCoins);
    }
    // Clear the entry only if it is still this pickup's, never another cell's.
    if (onBoard) {
        board.hit(cell->row, cell->col, 0);
        blockMatrix[static_cast<size_t>(cell->row * columns + cell->col)] = nullptr;
    }
    cell->removeFromParent();
    playSoundEffect(AssetNames::kCoinSound);
}

void GamePlay::showBlockBurst(const BlockSprite* cell) {
    eng::ParticleSystemQuad* burst = eng::ParticleSystemQuad::create(AssetNames::kBlockParticles);
    burst->setAutoRemoveOnFinish(true);
    burst->setBlendAdditive(false);
    burst->setPosition(cell->getPosition());
    burst->setScale(0.5f);
    addChild(burst, 20);
}

void GamePlay::filterBody(eng::PhysicsBody& body, const BodyMasks& masks) {
    body.setCategoryBitmask(masks.category);
    body.setCollisionBitmask(masks.collision);
    body.setContactTestBitmask(masks.contactTest);
    body.setGroup(masks.group);
}

float GamePlay::homeHeight() const {
    return launcher->getPositionY() + LaunchRules::kHomeMargin;
}

void GamePlay::ballTouchesWall(eng::Node* ball) {
    eng::PhysicsBody* body = eng::PhysicsBody::of(ball);
    if (body != nullptr) {
        const eng::Vec2 v = body->getVelocity();
        if (const float vy = PhysicsRules::bounceSpeedY(v.y); vy != v.y)
            body->setVelocity(eng::Vec2(v.x, vy));
    }

    if (LaunchRules::isHome(ball->getPositionY(), launcher->getPositionY())) {
        // A ball touching two walls in one step (a corner) comes home once.
        if (ball->getParent() == nullptr)
            return;
        eng::Sprite* ghost = FrameSprite::create(equippedSkin().ball);
        ghost->setScale(0.3f);
        ghost->setPosition(ball->getPosition());
        addChild(ghost, 0);

        // Each ball is listed once: stop at it rather than scan the whole list. The order stays,
        // since the volley check compares heights by index.
        if (auto listed = std::find(balls.begin(), balls.end(), ball); listed != balls.end())
            balls.erase(listed);
        ball->removeFromParent();

        homeGhosts->add(ghost);
        if (homeGhosts->getTarget() == nullptr)
            runAction(homeGhosts.get());

        ballsReturned += 1;
        if (ballsReturned == volleyBalls)
            endVolley();
        return;
    }
    if (ballsReturned == volleyBalls)
        endVolley();
}

void GamePlay::endVolley() {
    volleyBalls = ballTotal;
    ballsReturned = 0;
    ballsLeft = volleyBalls;
    Macros* shared = Macros::getInstance();
    shared->ballTotal = ballTotal;
    if (!shared->continueGranted)
        turnOver = true;
}
