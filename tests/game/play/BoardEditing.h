#pragma once
// Helpers for tests that need a board of their own: empty the starting board, place cells of a
// chosen kind and value through the game's own placement, add balls, fire like a player.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/LaunchRules.h"
#include "game/rules/PhysicsRules.h"
#include "game/rules/SkinRules.h"
#include "game/services/FrameSprite.h"
#include "tests/game/play/PlaySceneFixture.h"
#include "tests/harness/PlaySetUp.h"

namespace play_test {

class EditedBoardTest : public PlaySceneTest {
  protected:
    /// A new game past its first 2 s (the per-frame update runs), with an empty board.
    void startWithEmptyBoard() {
        play = startGame();
        game.stepSeconds(2.05f);
        clearBoard();
    }

    /// Removes every cell and its number label.
    void clearBoard() {
        for (int row = 0; row < play->state().rows; ++row) {
            for (int col = 0; col < play->state().columns; ++col) play->removeBlock(row, col);
        }
    }

    BlockSprite* cellAt(int row, int col) const {
        return play->state().blockMatrix[static_cast<size_t>(row * play->state().columns + col)];
    }

    /// A numbered block showing `value` at (row, col), placed as the game places a new cell.
    BlockSprite* placeNumber(int row, int col, int value) {
        play->placeBlock(row, col, {BlockKind::Number, value});
        return cellAt(row, col);
    }

    /// A coin at (row, col).
    BlockSprite* placeCoin(int row, int col) {
        game.scriptRandom({99, 0});
        play->generateBlock(row, col);
        EXPECT_EQ(cellAt(row, col)->kind, BlockKind::Coin);
        return cellAt(row, col);
    }

    /// An extra-ball pickup at (row, col) (needs a ball total of 150 or less).
    BlockSprite* placeExtraBall(int row, int col) {
        game.scriptRandom({0, 0});
        play->generateBlock(row, col);
        EXPECT_EQ(cellAt(row, col)->kind, BlockKind::ExtraBall);
        return cellAt(row, col);
    }

    /// A ball of the volley at `position` moving at `velocity`, as a launch makes one.
    eng::Sprite* addBall(eng::Vec2 position, eng::Vec2 velocity = {}) {
        eng::Sprite* ball = FrameSprite::create(SkinRules::of(11).ball);
        ball->setScale(LaunchRules::kBallScale);
        ball->setPosition(position);
        eng::PhysicsBody* body = eng::PhysicsBody::createCircle(ball->getContentSize().width / 2,
                                                                eng::PhysicsMaterial(0, 1, 0));
        body->setCategoryBitmask(PhysicsRules::kBall.category);
        body->setCollisionBitmask(PhysicsRules::kBall.collision);
        body->setContactTestBitmask(PhysicsRules::kBall.contactTest);
        body->setGroup(PhysicsRules::kBall.group);
        ball->setPhysicsBody(body);
        body->setVelocity(velocity);
        play->addChild(ball, 20);
        PlaySetUp::addFlyingBall(*play, ball);
        return ball;
    }

    static eng::PhysicsBody* bodyOf(eng::Node* node) {
        return dynamic_cast<eng::PhysicsBody*>(node->getPhysicsBody());
    }

    /// Reports a contact between the bodies of `a` and `b`, in that order, to the play layer.
    bool contact(eng::Node* a, eng::Node* b) {
        eng::PhysicsContact c(bodyOf(a)->getFirstShape(), bodyOf(b)->getFirstShape(),
                              play->state().physicsWorld);
        return play->onContactBegin(c);
    }

    /// Touches down and lifts straight above the launcher: a volley aimed straight up.
    void fireStraightUp() {
        const eng::Vec2 p = atAngle(play, 90, 150);
        game.touchDown(p);
        game.touchUp(p);
    }

    /// Plays a volley straight up, as a player would, and runs frames until its ball is home and
    /// the board has advanced; false when that takes more than ten seconds.
    bool playVolleyToItsEnd() {
        fireStraightUp();
        return game.stepUntil([&] { return !play->state().balls.empty(); }, 60) &&
               game.stepUntil(
                   [&] { return play->state().balls.empty() && !play->state().turnOver; }, 600);
    }

    /// Effects played named `name` so far.
    int timesPlayed(const std::string& name) const {
        int n = 0;
        for (const std::string& s : game.soundsPlayed()) n += s == name ? 1 : 0;
        return n;
    }

    GamePlay* play = nullptr;
};

}  // namespace play_test
