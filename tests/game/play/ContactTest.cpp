// Contacts: blocks worn down and destroyed, pickups passed through and collected, flat bounces
// steepened at the walls, balls coming home and the volley ending with the last of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystemQuad.h"
#include "engine/render/Sprite.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/services/Macros.h"
#include "game/services/SavedKeys.h"
#include "tests/game/play/BoardEditing.h"
#include "tests/harness/PlaySetUp.h"

namespace {

using play_test::EditedBoardTest;

// Starts each test on an empty board, so the cells a test places are the only ones that can score,
// sound or be collected. Most tests report a contact directly through contact(), which fixes the
// order of the two parties and lets several contacts fall between two steps; a few fire a real
// ball and wait for the result.
class ContactTest : public EditedBoardTest {
  protected:
    void SetUp() override {
        EditedBoardTest::SetUp();
        startWithEmptyBoard();
    }

    /// A point inside the board no cell of these tests occupies, away from the walls.
    eng::Vec2 clearSpot() const { return play->positionOfItem(1, 3); }
    /// Just above the launcher's home line: not home.
    float aboveHome() const { return play->state().launcher->getPositionY() + 10.5f; }
    /// Exactly on the home line: home.
    float onHomeLine() const { return play->state().launcher->getPositionY() + 10.f; }
};

TEST_F(ContactTest, BallFiredAtABlockOfOneDestroysItAndItsNumberVanishesWithinSixHundredths) {
    // Column 3 is the middle column: a ball sent straight up meets this block first.
    eng::RefPtr<BlockSprite> block(placeNumber(3, 3, 1));
    // The references to block and label keep both alive after the board lets go of them, so
    // getParent() can still be asked at the end.
    eng::RefPtr<eng::Label> label(block->numberLabel);
    // Counted beforehand so that the check after the hit measures only the burst the hit adds.
    const size_t particlesBefore = game.all<eng::ParticleSystemQuad>().size();

    fireStraightUp();
    // The wait stops on the first step that finds the cell empty, so the checks that follow see
    // the frame of the hit and not a later one.
    ASSERT_TRUE(game.stepUntil([&] { return cellAt(3, 3) == nullptr; }, 300));

    // The frame of the hit: scored once, a burst, the sound; the block plays its closing bump.
    EXPECT_EQ(play->state().score, 1);
    EXPECT_EQ(play->state().scoreLabel->getString(), "1");
    EXPECT_EQ(timesPlayed("audio/block.mp3"), 1);
    EXPECT_EQ(game.all<eng::ParticleSystemQuad>().size(), particlesBefore + 1);
    // Destruction has two stages: the cell is emptied at the hit, while the sprite stays in the
    // scene until its closing bump is over.
    EXPECT_NE(block->getParent(), nullptr);

    game.stepSeconds(0.06f);
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_EQ(label->getParent(), nullptr);
}

// One contact and its expected result. For a destroyed block `shown` and `frame` stay empty and
// are not compared.
struct DamageCase {
    int skin;
    int before;
    bool destroyed;
    std::string shown;  // number label after the hit, when the block survives
    std::string frame;
};

// Lets GoogleTest name a failing case by skin and value instead of dumping the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const DamageCase& c) {
    return out << "skin " << c.skin << ", value " << c.before;
}

class DamageTest : public ContactTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTest, OneContactTakesOneOrTwoWithTheSixthSkin) {
    const DamageCase& c = GetParam();
    // The skin has to be in the store before the contact, since it decides the damage: with 16 a
    // block of 3 drops to 1, with 11 a block of 2 drops to 1.
    game.store().setInteger(SavedKeys::monsterCurrent, c.skin);
    eng::RefPtr<BlockSprite> block(placeNumber(4, 2, c.before));
    eng::Sprite* ball = addBall(clearSpot());

    EXPECT_TRUE(contact(ball, block.get()));

    // The score counts contacts, not damage: it rises by one even when the skin takes two off the
    // block.
    EXPECT_EQ(play->state().score, 1);
    EXPECT_EQ(cellAt(4, 2) == nullptr, c.destroyed);
    if (!c.destroyed) {
        EXPECT_EQ(block->numberLabel->getString(), c.shown);
        EXPECT_EQ(block->getSpriteFrameName(), c.frame);
    }
    // By now a destroyed block has left the scene, while a surviving one must still be in it.
    game.stepSeconds(0.06f);
    EXPECT_EQ(block->getParent() == nullptr, c.destroyed);
}

// The picture follows the value left after the hit and changes between 6 and 5: under skin 11, 7
// becomes 6 with darkblue_10 and 6 becomes 5 with lightblue_5. Under skin 16, 7 goes straight to 5
// and takes lightblue_5. A block of 1 hit for two is destroyed just like a block of 2, so the
// result need not land exactly on zero.
INSTANTIATE_TEST_SUITE_P(Skins, DamageTest,
                         ::testing::Values(DamageCase{11, 2, false, "1", "lightblue_5.png"},
                                           DamageCase{11, 1, true, "", ""},
                                           DamageCase{11, 7, false, "6", "darkblue_10.png"},
                                           DamageCase{11, 6, false, "5", "lightblue_5.png"},
                                           DamageCase{16, 2, true, "", ""},
                                           DamageCase{16, 1, true, "", ""},
                                           DamageCase{16, 3, false, "1", "lightblue_5.png"},
                                           DamageCase{16, 7, false, "5", "lightblue_5.png"}));

TEST_F(ContactTest, PartiesAreToldApartByGroupInEitherOrder) {
    BlockSprite* first = placeNumber(4, 1, 5);
    BlockSprite* second = placeNumber(4, 5, 5);
    eng::Sprite* ball = addBall(clearSpot());
    eng::Sprite* other = addBall(clearSpot());

    EXPECT_TRUE(contact(ball, first));
    EXPECT_TRUE(contact(second, ball));
    // Ball against ball and wall against block are accepted as contacts too but change nothing:
    // the blocks stay at 4 and the score at 2, from the two ball hits before.
    EXPECT_TRUE(contact(ball, other));
    EXPECT_TRUE(contact(play->state().wallNode, first));

    EXPECT_EQ(first->value, 4);
    EXPECT_EQ(second->value, 4);
    EXPECT_EQ(play->state().score, 2);
}

TEST_F(ContactTest, WhileRecallingBallsNeitherDamageNorCollect) {
    BlockSprite* block = placeNumber(4, 1, 5);
    BlockSprite* coin = placeCoin(4, 3);
    BlockSprite* extra = placeExtraBall(4, 5);
    eng::Sprite* ball = addBall(clearSpot());
    // The recall must begin before the contacts are reported, because it is what turns them into
    // contacts without effect.
    play->retriveAllBall();

    contact(ball, block);
    contact(coin, ball);
    contact(ball, extra);

    EXPECT_EQ(block->value, 5);
    EXPECT_EQ(play->state().score, 0);
    EXPECT_EQ(cellAt(4, 3), coin);
    EXPECT_EQ(cellAt(4, 5), extra);
    EXPECT_EQ(play->state().ballTotal, 1);
    EXPECT_EQ(play->state().coins, 0);
}

TEST_F(ContactTest, BlockHitAgainWhileClosingScoresAgainAndGoesOnce) {
    eng::RefPtr<BlockSprite> block(placeNumber(4, 2, 1));
    eng::RefPtr<eng::Label> label(block->numberLabel);
    // Flying away from the block between the two reported contacts: a ball at rest is called back.
    eng::Sprite* ball = addBall(clearSpot(), {0, -500});

    // Takes the block from 1 to nothing and empties its cell; the sprite stays in the scene and
    // can still be hit.
    contact(ball, block.get());
    game.step(2);
    contact(block.get(), ball);

    EXPECT_EQ(play->state().score, 2);
    EXPECT_EQ(timesPlayed("audio/block.mp3"), 2);
    EXPECT_EQ(cellAt(4, 2), nullptr);
    // Long enough for the closing bump to finish; the second hit must neither keep the block nor
    // its label in the scene.
    game.stepSeconds(0.1f);
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_EQ(label->getParent(), nullptr);
}

TEST_F(ContactTest, BallSentThroughPickupsCollectsThemAndHitsTheBlockBehind) {
    eng::RefPtr<BlockSprite> extra(placeExtraBall(2, 3));
    eng::RefPtr<BlockSprite> coin(placeCoin(3, 3));
    // The first index is the row and rows count away from the launcher, so a ball sent up column 3
    // meets the extra ball in row 2, the coin in row 3 and only then this block.
    BlockSprite* block = placeNumber(5, 3, 9);
    size_t mostInFlight = 0;

    fireStraightUp();
    ASSERT_TRUE(game.stepUntil(
        [&] {
            // The peak is sampled on each step, since the list is empty again once the volley is
            // over. Requiring it to be above zero keeps the wait from ending before the ball has
            // left, when readyToAim may already be 1.
            mostInFlight = std::max(mostInFlight, play->state().balls.size());
            return mostInFlight > 0 && play->state().readyToAim == 1;
        },
        600));

    // Passed through both pickups, and the block beyond them took the hit.
    EXPECT_EQ(extra->getParent(), nullptr);
    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(block->value, 8);
    // Both kinds of pickup play the coin sound, hence two plays although only one coin is counted.
    EXPECT_EQ(timesPlayed("audio/coin.mp3"), 2);
    EXPECT_EQ(play->state().coins, 1);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 1);
    EXPECT_EQ(play->state().score, 1);
    // The extra ball waits for the next volley.
    EXPECT_EQ(mostInFlight, 1u);
    EXPECT_EQ(play->state().ballTotal, 2);
    EXPECT_EQ(play->state().volleyBalls, 2);
    EXPECT_EQ(play->state().ballsLeft, 2);
    EXPECT_EQ(Macros::getInstance()->ballTotal, 2);
}

TEST_F(ContactTest, PickupReportedTwiceInOneStepIsCollectedOnce) {
    BlockSprite* extra = placeExtraBall(4, 1);
    BlockSprite* coin = placeCoin(4, 5);
    eng::Sprite* ball = addBall(clearSpot());
    eng::Sprite* other = addBall(clearSpot());

    // No step runs between these four contacts, so each pickup is reported again before a frame
    // has passed. The total goes from 1 to 2 and not to 3, and the sound plays once per pickup.
    contact(ball, extra);
    contact(other, extra);
    contact(coin, ball);
    contact(coin, other);

    EXPECT_EQ(play->state().ballTotal, 2);
    EXPECT_EQ(play->state().coins, 1);
    EXPECT_EQ(timesPlayed("audio/coin.mp3"), 2);
}

// Vertical speed before and after a wall contact; the horizontal speed is 120 in each case and
// must not change.
struct NudgeCase {
    float vy;
    float after;
};

std::ostream& operator<<(std::ostream& out, const NudgeCase& c) {
    return out << "vy " << c.vy;
}

class NudgeTest : public ContactTest, public ::testing::WithParamInterface<NudgeCase> {};

TEST_P(NudgeTest, FlatBouncesGainTwoAwayFromTheHorizontal) {
    const NudgeCase& c = GetParam();
    eng::Sprite* ball = addBall(clearSpot(), {120, c.vy});

    contact(play->state().wallNode, ball);

    const eng::Vec2 v = bodyOf(ball)->getVelocity();
    EXPECT_FLOAT_EQ(v.x, 120);
    EXPECT_FLOAT_EQ(v.y, c.after);
}

INSTANTIATE_TEST_SUITE_P(Speeds, NudgeTest,
                         ::testing::Values(NudgeCase{39, 41}, NudgeCase{40, 40},
                                           NudgeCase{-39, -41}, NudgeCase{-40, -40},
                                           NudgeCase{0, 0}, NudgeCase{0.5f, 2.5f},
                                           NudgeCase{38.5f, 40.5f}, NudgeCase{-300, -300}));

TEST_F(ContactTest, VolleyEndsExactlyWhenTheLastBallIsHome) {
    PlaySetUp::ownBalls(*play, 4);  // one extra ball collected during this volley
    // Three balls are out while four are owned, so the end of the volley is due at the third
    // return, and the next volley must then start with four.
    PlaySetUp::volleyBalls(*play, 3);
    PlaySetUp::volleyLaunched(*play);
    eng::Sprite* first = addBall({20, onHomeLine()});
    eng::Sprite* high = addBall({300, aboveHome()});
    eng::Sprite* second = addBall({300, 60});
    eng::Sprite* last = addBall({160, 40});

    contact(play->state().wallNode, first);
    EXPECT_EQ(play->state().ballsReturned, 1);
    // Half a unit above the home line, so this wall contact is an ordinary bounce and the ball
    // stays in the list.
    contact(high, play->state().wallNode);
    contact(second, play->state().wallNode);
    EXPECT_EQ(play->state().ballsReturned, 2);
    EXPECT_FALSE(play->state().turnOver);
    ASSERT_EQ(play->state().balls.size(), 2u);
    EXPECT_EQ(play->state().balls[0], high);

    contact(play->state().wallNode, last);
    EXPECT_TRUE(play->state().turnOver);
    EXPECT_EQ(play->state().ballsReturned, 0);
    EXPECT_EQ(play->state().volleyBalls, 4);
    EXPECT_EQ(play->state().ballsLeft, 4);
    EXPECT_EQ(Macros::getInstance()->ballTotal, 4);
    // The ball above the line is still listed: the volley ended because the returns reached 3, not
    // because the list ran empty.
    EXPECT_EQ(play->state().balls.size(), 1u);
}

TEST_F(ContactTest, HomeBallLeavesAFadingGhostInTheSkinsBallPicture) {
    game.store().setInteger(SavedKeys::monsterCurrent, 0);
    // With two balls in the volley, this one coming home does not end it.
    PlaySetUp::volleyBalls(*play, 2);
    eng::Sprite* ball = addBall({80, 40});
    // Leaves out the ball itself, so only a copy drawn in the same picture can match.
    auto isGhost = [&](eng::Sprite* s) {
        return s != ball && s->getSpriteFrameName() == "bg_ball_1.png";
    };

    contact(ball, play->state().wallNode);

    eng::Sprite* ghost = game.findIf<eng::Sprite>(isGhost);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getPosition(), eng::Vec2(80, 40));
    EXPECT_FLOAT_EQ(ghost->getScale(), 0.3f);
    EXPECT_EQ(ball->getParent(), nullptr);
    game.stepSeconds(0.35f);
    EXPECT_EQ(game.findIf<eng::Sprite>(isGhost), nullptr);
}

TEST_F(ContactTest, GhostsOfLaterBallsFadeTooAndGoWithTheSceneWhileFading) {
    PlaySetUp::volleyBalls(*play, 3);
    // Balls in flight are opaque; their ghosts fade from the first frame on.
    auto ghosts = [&] {
        std::vector<eng::Sprite*> fading = game.all<eng::Sprite>();
        // Keeps only sprites in the ball picture that have begun to fade, which drops any ball
        // still in flight.
        std::erase_if(fading, [](eng::Sprite* s) {
            return s->getSpriteFrameName() != "bg_ball_1.png" || s->getOpacity() == 255;
        });
        return fading;
    };
    game.store().setInteger(SavedKeys::monsterCurrent, 0);

    // One ball home, its ghost gone; then another: the animation starts again for it.
    contact(addBall({80, 40}), play->state().wallNode);
    game.stepSeconds(0.35f);
    contact(addBall({120, 40}), play->state().wallNode);
    // The new ghost needs one step to lose some opacity; at 255 the filter would leave it out.
    game.step();
    ASSERT_EQ(ghosts().size(), 1u);
    game.stepSeconds(0.35f);
    EXPECT_TRUE(ghosts().empty());

    // A ghost still fading when the scene is replaced goes with the old layer.
    contact(addBall({160, 40}), play->state().wallNode);
    game.step();
    // Held by reference so that it can still be examined after its scene has been replaced.
    eng::RefPtr<eng::Sprite> fading(ghosts().front());
    game.show(GamePlay::createScene());
    game.stepSeconds(0.35f);
    EXPECT_EQ(fading->getParent(), nullptr);
    // The wait of 0.35 s would have been enough to reach the full scale of 1.2, so a smaller scale
    // shows that the growth stopped with the old scene.
    EXPECT_LT(fading->getScale(), 1.2f) << "no longer animated";
}

TEST_F(ContactTest, BallAtACornerComesHomeOnce) {
    PlaySetUp::volleyBalls(*play, 2);
    eng::Sprite* ball = addBall({5, 40});

    contact(ball, play->state().wallNode);
    // The second wall touches the same ball before any step. Counted twice, it would fill the
    // volley of two and end the turn.
    contact(play->state().wallNode, ball);

    EXPECT_EQ(play->state().ballsReturned, 1);
    EXPECT_FALSE(play->state().turnOver);
}

TEST_F(ContactTest, WithAContinueGrantedTheLastBallHomeRaisesNoAdvance) {
    // Must be set before the contact, which would otherwise end this one-ball volley and raise
    // turnOver.
    Macros::getInstance()->continueGranted = true;
    eng::Sprite* ball = addBall({160, 40});

    contact(ball, play->state().wallNode);

    EXPECT_FALSE(play->state().turnOver);
    EXPECT_EQ(play->state().ballsReturned, 0);
    EXPECT_EQ(play->state().ballsLeft, 1);
}

TEST_F(ContactTest, RealVolleyOfThreeEndsAndTheBoardAdvancesWithTheLastBallHome) {
    // A value this high keeps the block from being destroyed, so an empty cell later can only mean
    // that the board has moved.
    placeNumber(4, 3, 50);
    PlaySetUp::ownBallsForNextVolley(*play, 3);
    fireStraightUp();
    // All three balls must be out before the next wait begins, because that one takes an empty
    // list as the end of the volley.
    ASSERT_TRUE(game.stepUntil([&] { return play->state().balls.size() == 3; }, 60));

    // Every frame until the end: the board has not moved while a ball is still out.
    bool advancedEarly = false;
    ASSERT_TRUE(game.stepUntil(
        [&] {
            // Tested before the cell is looked at: in the frame that brings the last ball home the
            // board is allowed to have moved already.
            if (play->state().balls.empty())
                return true;
            // Once set, the flag stays set, so a single early frame is enough to fail the test.
            advancedEarly = advancedEarly || cellAt(4, 3) == nullptr;
            return false;
        },
        900));
    EXPECT_FALSE(advancedEarly);
    EXPECT_EQ(play->state().readyToAim, 1);
    // The block has come down from row 4 to row 3, and its own row number must agree with the cell
    // that now holds it.
    ASSERT_NE(cellAt(3, 3), nullptr);
    EXPECT_EQ(cellAt(3, 3)->getRow(), 3);
    EXPECT_EQ(play->state().ballsLeft, 3);
}

}  // namespace
