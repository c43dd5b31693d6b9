// The whole game after its device lost every texture, as a phone's GL context is lost in the
// background: sheets, loose pictures, particles, labels and tinted copies come back, and the
// frame drawn next is the one that would have been drawn without the loss.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/device/RenderDevice.h"
#include "engine/runtime/Engine.h"
#include "tests/harness/GameHarness.h"

namespace {

struct Moment {
    const char* name;
    std::function<void(GameHarness&)> reach;
};

// The frame the game draws now, read back.
eng::Image drawn(GameHarness& game) {
    game.engine().render();
    return game.engine().device().readPixels();
}

class LostContext : public ::testing::TestWithParam<Moment> {};

TEST_P(LostContext, TheFrameAfterTheLossIsTheFrameBeforeIt) {
    GameHarness::Options options;
    // Drawn every frame, so the tinted copies of the frames before are in use at the loss.
    options.renderEveryFrame = true;
    GameHarness game(options);
    ASSERT_TRUE(game.launchApp());
    GetParam().reach(game);
    const eng::Image before = drawn(game);
    ASSERT_FALSE(before.empty());

    game.engine().device().loseTextures();
    const eng::Image after = drawn(game);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    EXPECT_TRUE(after.rgba == before.rgba) << GetParam().name << ": the frame changed";
    // And the game goes on drawing from the textures made again.
    game.step(30);
    EXPECT_FALSE(drawn(game).empty());
    for (const std::string& line : game.logLines())
        EXPECT_EQ(line.find("restor"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Screens, LostContext,
                         ::testing::Values(Moment{"menu", [](GameHarness& g) { g.step(300); }},
                                           Moment{"shop",
                                                  [](GameHarness& g) {
                                                      g.step(120);
                                                      g.tap({280, 70});
                                                      g.step(120);
                                                  }},
                                           Moment{"volley",
                                                  [](GameHarness& g) {
                                                      g.step(120);
                                                      g.tap({160, 235});
                                                      g.step(180);
                                                      g.touchDown({150, 300});
                                                      g.step(3);
                                                      g.touchMove({160, 330});
                                                      g.step(3);
                                                      g.touchUp({160, 330});
                                                      g.step(40);
                                                  }}),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
