// The game keeps playing when the block pictures cannot be read: the cells are invisible but
// keep their size, numbers and bodies, so volleys hit them and the board still comes down.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Services.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/services/Macros.h"
#include "tests/engine/platform/ScratchDir.h"
#include "tests/harness/GameHarness.h"

namespace {

namespace fs = std::filesystem;

class MissingBlockSheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::copy(TESS_ASSET_DIR, assets, fs::copy_options::recursive);
        fs::remove(assets / "rectange.plist");
        Macros::getInstance()->reset();
    }
    void TearDown() override { Macros::getInstance()->reset(); }
    eng::testing::ScratchDir scratch;
    fs::path assets{scratch.path()};
};

TEST_F(MissingBlockSheetTest, CellsKeepTheirSizeAndTheBoardStillAdvances) {
    GameHarness::Options options;
    options.assetRoot = assets.string();
    GameHarness game(options);
    game.show(eng::Scene::create());
    eng::services().frames->addSpriteFramesWithFile("home_page.plist");
    game.show(GamePlay::createScene());
    GamePlay* play = game.all<GamePlay>().front();

    std::vector<BlockSprite*> cells = game.all<BlockSprite>();
    ASSERT_FALSE(cells.empty());
    for (BlockSprite* cell : cells) {
        EXPECT_EQ(cell->getContentSize(), eng::Size(41, 41));
    }
    const float firstRowY = cells.front()->getPositionY();

    // One volley straight up; when it is home the board comes down a row.
    game.stepSeconds(2.1f);
    const eng::Vec2 up(play->state().aimOrigin.x, play->state().aimOrigin.y + 150);
    game.touchDown(up);
    game.touchUp(up);
    ASSERT_TRUE(game.stepUntil([&] { return play->state().readyToAim == 0; }, 60));
    ASSERT_TRUE(game.stepUntil([&] { return play->state().readyToAim == 1; }, 60 * 30));
    game.step(60);
    float lowest = firstRowY;
    for (BlockSprite* cell : game.all<BlockSprite>())
        lowest = std::min(lowest, cell->getPositionY());
    EXPECT_LT(lowest, firstRowY);
}

}  // namespace
