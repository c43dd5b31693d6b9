// The start-up and shut-down every host goes through: a Game on a headless engine of the test's
// own, as the desktop program and the library a Java VM loads make one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/runtime/Application.h"
#include "engine/runtime/Engine.h"
#include "game/app/AppEntry.h"
#include "game/services/Macros.h"
#include "host/Game.h"
#include "tests/engine/platform/ScratchDir.h"

namespace {

class GameTest : public ::testing::Test {
  protected:
    std::unique_ptr<eng::Engine> engineOver(const std::string& assets) {
        eng::EngineConfig config = AppEntry::engineConfig();
        config.assetRoot = assets;
        config.saveDir = saves.path();
        config.headless = true;
        config.audio = false;
        auto engine = std::make_unique<eng::Engine>(config);
        EXPECT_TRUE(engine->ok()) << engine->error();
        return engine;
    }

    eng::testing::ScratchDir saves;
};

TEST_F(GameTest, TheApplicationLivesFromTheLaunchUntilTheGameGoes) {
    auto engine = engineOver(TESS_ASSET_DIR);
    {
        Game game(*engine);
        EXPECT_EQ(eng::Application::getInstance(), nullptr);
        std::string why;
        ASSERT_EQ(game.launch(why), Game::Launch::Started) << why;
        EXPECT_TRUE(why.empty()) << why;
        EXPECT_NE(eng::Application::getInstance(), nullptr);
        engine->frame();
    }
    // Gone while its engine is still there, as its destructor shuts that engine's audio down.
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
}

TEST_F(GameTest, ASecondGameStartsFromTheValuesOfANewProcess) {
    {
        auto engine = engineOver(TESS_ASSET_DIR);
        Game first(*engine);
        std::string why;
        ASSERT_EQ(first.launch(why), Game::Launch::Started) << why;
        // What one game hands on to the next screens: a continue taken, a score, the balls.
        Macros::getInstance()->continueGranted = true;
        Macros::getInstance()->lastScore = 41;
        Macros::getInstance()->ballTotal = 17;
    }
    auto engine = engineOver(TESS_ASSET_DIR);
    Game second(*engine);
    EXPECT_FALSE(Macros::getInstance()->continueGranted);
    EXPECT_EQ(Macros::getInstance()->lastScore, 0);
    EXPECT_EQ(Macros::getInstance()->ballTotal, 0);
}

TEST_F(GameTest, WithoutAUsableMenuSheetNoApplicationIsCreated) {
    eng::testing::ScratchDir assets;
    assets.write("home_page.plist", "not a property list");
    eng::testing::ScratchDir empty;
    const std::string missing = empty / "nowhere";
    const struct {
        const char* what;
        std::string folder;
        std::string said;
    } cases[] = {
        {"no asset folder", missing, "the asset folder " + missing + " does not exist"},
        {"no menu sheet", empty.path(),
         "the game cannot start without the sprite sheet home_page.plist in " + empty.path()},
        {"a damaged menu sheet", assets.path(),
         "the game cannot start without the sprite sheet home_page.plist in " + assets.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto engine = engineOver(c.folder);
        Game game(*engine);
        std::string why;
        EXPECT_EQ(game.launch(why), Game::Launch::NoStartSheet);
        EXPECT_EQ(why.rfind(c.said, 0), 0u) << why;
        EXPECT_EQ(eng::Application::getInstance(), nullptr);
    }
}

TEST_F(GameTest, ASkippedSheetCheckLaunchesOverMissingArt) {
    // A test harness's case: the scenes draw what is missing empty and go on.
    eng::testing::ScratchDir empty;
    auto engine = engineOver(empty.path());
    Game game(*engine);
    std::string why;
    EXPECT_EQ(game.launch(why, Game::StartSheetCheck::Skipped), Game::Launch::Started) << why;
    EXPECT_NE(eng::Application::getInstance(), nullptr);
}

}  // namespace
