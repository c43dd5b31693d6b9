/*
 * Builds the menu, pause and game-over screens without any sprite sheet and checks that each stays
 * on screen and shows one known text. Each case carries a function that creates its screen, and a
 * single parameterised test runs them all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "game/screens/GameOver.h"
#include "game/screens/GamePause.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "tests/harness/GameHarness.h"

namespace {

struct ScreenCase {
    const char* name;
    // Kept as a function so that the scene is created inside the test, when the harness exists,
    // and not while the cases are being registered.
    std::function<eng::Scene*()> create;
    std::string someText;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class MissingPictures : public ::testing::TestWithParam<ScreenCase> {
  protected:
    void SetUp() override { Macros::getInstance()->reset(); }
    void TearDown() override { Macros::getInstance()->reset(); }
    GameHarness game;
};

// No sprite sheet registered: every frame is missing. The screen must still come up, show its
// texts and keep running rather than crash.
TEST_P(MissingPictures, ScreenStillBuildsAndRuns) {
    // An empty scene goes first so that the game's view is in place before the screen under test
    // is built and laid out.
    game.show(eng::Scene::create());
    eng::Scene* scene = GetParam().create();
    ASSERT_NE(scene, nullptr);
    game.show(scene);
    game.stepSeconds(12.0f);
    EXPECT_EQ(game.runningScene(), scene);
    EXPECT_TRUE(game.showsText(GetParam().someText));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MissingPictures,
    ::testing::Values(ScreenCase{"Menu", [] { return MainMenu::createScene(); }, "Tap to play"},
                      ScreenCase{"Pause", [] { return GamePause::createScene(); }, "REPLAY"},
                      ScreenCase{"GameOver", [] { return GameOver::createScene(); }, "CONTINUE"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
