// The board: what a new cell holds, the colour of a numbered block, the grid geometry, the
// cells' bodies and the starting board.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Services.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/services/Macros.h"
#include "game/services/SavedKeys.h"
#include "tests/game/play/PlaySceneFixture.h"

namespace {

using play_test::PlaySceneTest;

// Drawn after a cell's own draws, to see how many draws the cell took.
constexpr uint32_t kSentinel = 777777;

// One row of the cell table: the state and the scripted draws a cell is made from, then what it
// must hold. The three draws stand in the order a cell takes them.
struct CellCase {
    int ballTotal;
    int skin;  // "monster_current"
    uint32_t kindRoll;
    uint32_t doublingRoll;
    uint32_t bitDraw;
    BlockKind kind;
    int value;
    // True only for a number that was not doubled. Coins and extra balls stop after two draws,
    // even when their doubling roll is too high to double, as in the row with total 50, rolls 14
    // and 50.
    bool drawsBit;
};

// GoogleTest prints a failing parameter through this operator. The third draw is not printed, so
// look it up in the table by the other four values.
std::ostream& operator<<(std::ostream& out, const CellCase& c) {
    return out << "T=" << c.ballTotal << " skin=" << c.skin << " r=" << c.kindRoll
               << " q=" << c.doublingRoll;
}

class CellContentTest : public PlaySceneTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellContentTest, KindAndValueFollowTheRollsTierAndSkin) {
    const CellCase& c = GetParam();
    // The starting board takes random draws of its own, so the game has to be running before the
    // script is set. In the other order the board would use up the rolls meant for this cell.
    startGame();
    Macros::getInstance()->ballTotal = c.ballTotal;
    game.store().setInteger(SavedKeys::monsterCurrent, c.skin);
    game.scriptRandom({c.kindRoll, c.doublingRoll, c.bitDraw, kSentinel});

    BlockSprite* cell = BlockSprite::create(3, 4);

    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, c.kind);
    EXPECT_EQ(cell->value, c.value);
    EXPECT_EQ(cell->getRow(), 3);
    EXPECT_EQ(cell->getCol(), 4);
    // Only a number's frame depends on its value; the two pickups keep one fixed frame each.
    const std::string expectedFrame = c.kind == BlockKind::Coin ? "bg_coin_game.png"
                                      : c.kind == BlockKind::ExtraBall
                                          ? "bg_ball_game.png"
                                          : BlockSprite::frameNameForValue(c.value);
    EXPECT_EQ(cell->getSpriteFrameName(), expectedFrame);
    // The next draw shows where the cell stopped. After three draws it is the sentinel; after two
    // it is the bit draw, still unused. A cell that took one draw too many would shift the script
    // for each later cell.
    EXPECT_EQ(eng::services().random->next(), c.drawsBit ? kSentinel : c.bitDraw);
}

constexpr BlockKind N = BlockKind::Number;
constexpr BlockKind X = BlockKind::ExtraBall;
constexpr BlockKind C = BlockKind::Coin;

// Rows sit on both sides of each bound. With a total of 50 and kind roll 40, doubling roll 29
// gives 50 * 2 = 100 at once, while 30 leads to a third draw of 3, which is odd and gives 50 + 1 =
// 51. With a total of 100 the even draw 2 adds nothing, so the value stays 100.
INSTANTIATE_TEST_SUITE_P(
    Tiers, CellContentTest,
    ::testing::Values(
        // ballTotal 1..50: extra ball below 15, doubled below 30.
        CellCase{1, 11, 14, 0, 1, X, 1, false}, CellCase{1, 11, 15, 29, 1, N, 2, false},
        CellCase{1, 11, 15, 30, 0, N, 1, true}, CellCase{1, 11, 98, 99, 1, N, 2, true},
        CellCase{1, 11, 99, 0, 1, C, 1, false}, CellCase{50, 11, 14, 50, 1, X, 1, false},
        CellCase{50, 11, 40, 29, 1, N, 100, false}, CellCase{50, 11, 40, 30, 3, N, 51, true},
        // 51..100: extra ball below 10, doubled below 35.
        CellCase{51, 11, 9, 0, 0, X, 1, false}, CellCase{51, 11, 10, 34, 0, N, 102, false},
        CellCase{100, 11, 10, 35, 2, N, 100, true},
        // 101..150: extra ball below 1, doubled below 40.
        CellCase{101, 11, 0, 0, 0, X, 1, false}, CellCase{150, 11, 1, 39, 0, N, 300, false},
        CellCase{150, 11, 1, 40, 1, N, 151, true},
        // 151 and more: no extra balls, doubled below 45.
        CellCase{151, 11, 0, 44, 0, N, 302, false}, CellCase{151, 11, 0, 45, 0, N, 151, true},
        CellCase{151, 11, 99, 45, 0, C, 1, false},
        // The fourth skin: coins above 95 and extra balls below 17 in every tier.
        CellCase{151, 14, 16, 0, 0, X, 1, false}, CellCase{151, 14, 17, 44, 0, N, 302, false},
        CellCase{1, 14, 96, 0, 0, C, 1, false}, CellCase{1, 14, 95, 30, 1, N, 2, true},
        // Raw draws are reduced modulo 100.
        CellCase{1, 11, 199, 100, 3, C, 1, false}));

// Upper bounds are inclusive: 5 still has the first colour and 6 the second. Zero and negative
// values share the first frame, and the last one has no upper limit. The blank in "pink_100 .png"
// is part of the expected name, so it must stay.
TEST(BlockColour, FrameByValueAtEveryBound) {
    const std::vector<std::pair<int, std::string>> cases = {
        {-1, "lightblue_5.png"}, {0, "lightblue_5.png"},  {5, "lightblue_5.png"},
        {6, "darkblue_10.png"},  {10, "darkblue_10.png"}, {11, "green_15.png"},
        {15, "green_15.png"},    {16, "orange_20.png"},   {20, "orange_20.png"},
        {21, "red_30.png"},      {30, "red_30.png"},      {31, "purple_50.png"},
        {50, "purple_50.png"},   {51, "pink_100 .png"},   {100000, "pink_100 .png"},
    };
    for (const auto& [value, frame] : cases) {
        EXPECT_EQ(BlockSprite::frameNameForValue(value), frame) << "value " << value;
    }
}

TEST_F(PlaySceneTest, UpdateTextureShowsTheColourOfTheNewValue) {
    startGame();
    Macros::getInstance()->ballTotal = 60;
    // Total 60 with kind roll 50 gives a number, 99 is too high to double it and the even draw 0
    // adds nothing, so the cell starts at 60, in the colour above 50.
    game.scriptRandom({50, 99, 0});
    BlockSprite* cell = BlockSprite::create(0, 0);
    ASSERT_EQ(cell->getSpriteFrameName(), "pink_100 .png");
    const eng::Size before = cell->getContentSize();

    cell->updateTexture(31);
    EXPECT_EQ(cell->getSpriteFrameName(), "purple_50.png");
    cell->updateTexture(0);
    EXPECT_EQ(cell->getSpriteFrameName(), "lightblue_5.png");
    // A change of colour must not resize the cell, whichever frame it takes.
    EXPECT_EQ(cell->getContentSize(), before);
}

TEST_F(PlaySceneTest, GridIsCentredWithEqualPitchOnBothAxes) {
    GamePlay* play = startGame();
    const float w = BlockSprite::getContentWidth();
    ASSERT_GT(w, 0.f);
    const eng::Vec2 first = play->positionOfItem(0, 0);
    // The pitch is the cell width plus a gap of 5 in both directions; the vertical step uses the
    // width too, not the height. Rows count upwards, so row 0 is the lowest.
    EXPECT_FLOAT_EQ(play->positionOfItem(0, 1).x - first.x, w + 5);
    EXPECT_FLOAT_EQ(play->positionOfItem(1, 0).y - first.y, w + 5);
    EXPECT_FLOAT_EQ(play->positionOfItem(4, 2).y, play->positionOfItem(4, 5).y);

    const eng::Vec2 last = play->positionOfItem(6, 6);
    // The outer edges of the first and last cell are equally far from the window's edges. Cell (6,
    // 6) is the last one of the 7 by 7 grid.
    EXPECT_FLOAT_EQ(first.x - w / 2, play->state().winSize.width - (last.x + w / 2));
    EXPECT_FLOAT_EQ(first.y - w / 2, play->state().winSize.height - (last.y + w / 2));
}

struct BodyCase {
    int ballTotal;
    uint32_t kindRoll;
    BlockKind kind;
    uint32_t category;
    uint32_t collision;
};

std::ostream& operator<<(std::ostream& out, const BodyCase& c) {
    return out << "kind " << static_cast<int>(c.kind);
}

class CellBodyTest : public PlaySceneTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(CellBodyTest, PlacedCellHasItsBodyLabelAndGridEntry) {
    const BodyCase& c = GetParam();
    GamePlay* play = startGame();
    Macros::getInstance()->ballTotal = c.ballTotal;
    // Makes the place free whatever the starting board put there, so the entry found below can
    // only come from generateBlock.
    play->removeBlock(2, 3);
    game.scriptRandom({c.kindRoll, 99, 0});

    play->generateBlock(2, 3);

    // The matrix is stored row by row, seven columns each, so (2, 3) is entry 2 * 7 + 3 = 17.
    BlockSprite* cell = play->state().blockMatrix[2 * 7 + 3];
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, c.kind);
    EXPECT_EQ(cell->getPosition(), play->positionOfItem(2, 3));
    // Placing a cell may lower the tracked lowest block but must not leave it above the new cell.
    EXPECT_LE(play->state().lowestBlockY, cell->getPositionY());
    EXPECT_FLOAT_EQ(cell->getScale(), 0.5f);  // grows back to 1 over 0.6 s

    auto* body = dynamic_cast<eng::PhysicsBody*>(cell->getPhysicsBody());
    ASSERT_NE(body, nullptr);
    // A static body stays where the grid put it when a ball hits it.
    EXPECT_FALSE(body->isDynamic());
    EXPECT_EQ(body->getCategoryBitmask(), c.category);
    EXPECT_EQ(body->getCollisionBitmask(), c.collision);
    EXPECT_EQ(body->getContactTestBitmask(), 15u);
    EXPECT_EQ(body->getGroup(), -2);
    // The box differs from the picture: 4 narrower and 4 taller than the cell.
    const eng::Size box = body->getFirstShape()->getSize();
    EXPECT_FLOAT_EQ(box.width, BlockSprite::getContentWidth() - 4);
    EXPECT_FLOAT_EQ(box.height, BlockSprite::getContentHeight() + 4);
    EXPECT_FLOAT_EQ(body->getFirstShape()->getMaterial().restitution, 1.f);
    EXPECT_FLOAT_EQ(body->getFirstShape()->getMaterial().friction, 0.f);

    // The label is a child of the play layer, not of the cell. It does not follow the cell or
    // vanish with it by itself, so code that moves or removes a cell must handle the label as
    // well.
    if (c.kind == BlockKind::Number) {
        ASSERT_NE(cell->numberLabel, nullptr);
        EXPECT_EQ(cell->numberLabel->getString(), std::to_string(cell->value));
        EXPECT_EQ(cell->numberLabel->getParent(), play);
        EXPECT_EQ(cell->numberLabel->getPosition(), cell->getPosition());
    } else {
        EXPECT_EQ(cell->numberLabel, nullptr);
    }

    // Past the appearance: numbers and coins settle at 1, the extra ball keeps pulsing and the
    // coin keeps spinning about its vertical axis.
    game.stepSeconds(1.5f);
    if (c.kind == BlockKind::ExtraBall) {
        EXPECT_GT(cell->getScale(), 1.05f);
    } else {
        EXPECT_FLOAT_EQ(cell->getScale(), 1.f);
    }
    // Compares two truth values: a coin must be turned about the y axis at this moment, and the
    // other kinds must not be.
    EXPECT_EQ(cell->getRotation3D().y != 0.f, c.kind == BlockKind::Coin);
}

// With a total of 1, kind roll 50 falls between the extra balls (below 15) and the coins (99), so
// the three rolls give one cell of each kind.
INSTANTIATE_TEST_SUITE_P(Kinds, CellBodyTest,
                         ::testing::Values(BodyCase{1, 50, BlockKind::Number, 2, 5},
                                           BodyCase{1, 0, BlockKind::ExtraBall, 1, 6},
                                           BodyCase{1, 99, BlockKind::Coin, 1, 6}));

class StartingBoardTest : public PlaySceneTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(StartingBoardTest, OnlyTheTopRowHoldsCellsAndTheyCarryOneOrTwo) {
    if (game.director().getOpenGLView() == nullptr)
        game.show(eng::Scene::create());
    // Reseeded just before the game starts, so the parameter decides the draws the board is built
    // from.
    eng::services().random->reseed(GetParam());
    GamePlay* play = startGame();

    ASSERT_EQ(play->state().blockMatrix.size(), 49u);
    int topCells = 0;
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
            BlockSprite* cell = play->state().blockMatrix[static_cast<size_t>(row * 7 + col)];
            if (row < 6) {
                EXPECT_EQ(cell, nullptr) << "row " << row << " col " << col;
                continue;
            }
            if (cell == nullptr)
                continue;
            ++topCells;
            EXPECT_EQ(cell->getRow(), 6);
            EXPECT_EQ(cell->getCol(), col);
            EXPECT_EQ(cell->getPosition(), play->positionOfItem(6, col));
            if (cell->kind == BlockKind::Number) {
                // The total is 1 in a new game, so a number is 1 * 2 when doubled and otherwise 1
                // plus a bit of 0 or 1.
                EXPECT_TRUE(cell->value == 1 || cell->value == 2) << cell->value;
            } else {
                EXPECT_EQ(cell->value, 1);
            }
        }
    }
    // A column stays empty for 3 of its 10 rolls, so a wholly empty row has a chance of about
    // 0.3^7, or 0.0002. A new seed in the list must not be such a case.
    EXPECT_GT(topCells, 0);
    EXPECT_FLOAT_EQ(play->state().lowestBlockY,
                    topCells > 0 ? play->positionOfItem(6, 0).y : play->state().visibleSize.height);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StartingBoardTest, ::testing::Values(1u, 2u, 3u, 4u, 5u));

TEST_F(PlaySceneTest, StartingBoardDrawsOnlyForTheTopRowAndPlacesBelowSeven) {
    // The background particles take one draw before the board; then each top-row column draws
    // 0..9 and gets a cell for 6 or less (a cell then draws its kind and doubling rolls, and a
    // bit when not doubled).
    if (game.director().getOpenGLView() == nullptr)
        game.show(eng::Scene::create());
    // The scene is created directly here rather than through startGame, so its sprite frames are
    // loaded by hand first.
    eng::services().frames->addSpriteFramesWithFile("home_page.plist");
    // The order matters more than the values: one draw more or less in any column shifts what all
    // later columns read, and the checks below then fail.
    game.scriptRandom({0, 6, 50, 99, 1,  // col 0: cell 1 + 1
                       7,                // col 1: empty
                       9,                // col 2: empty
                       0, 50, 0,         // col 3: doubled 2
                       16, 50, 99, 0,    // col 4: 16 % 10 = 6, cell 1 + 0
                       8,                // col 5: empty
                       3, 99, 0});       // col 6: coin
    game.show(GamePlay::createScene());
    GamePlay* play = game.all<GamePlay>().front();

    auto valueAt = [&](int col) {
        BlockSprite* cell = play->state().blockMatrix[static_cast<size_t>(6 * 7 + col)];
        // No cell in this script has a negative value, so -1 can stand for an empty place.
        return cell == nullptr ? -1 : cell->value;
    };
    EXPECT_EQ(valueAt(0), 2);
    EXPECT_EQ(valueAt(1), -1);
    EXPECT_EQ(valueAt(2), -1);
    EXPECT_EQ(valueAt(3), 2);
    EXPECT_EQ(valueAt(4), 1);
    EXPECT_EQ(valueAt(5), -1);
    // A coin has value 1, the same as a plain number in column 4, so the kind is checked instead
    // of the value.
    ASSERT_NE(play->state().blockMatrix[6 * 7 + 6], nullptr);
    EXPECT_EQ(play->state().blockMatrix[6 * 7 + 6]->kind, BlockKind::Coin);
}

}  // namespace
