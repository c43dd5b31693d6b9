// The engine has no screen of its own: a program that leaves the size of its canvas or window
// unset gets an engine that refuses to start and says why, never a guessed size. Drawing at the
// end of each frame can be turned off and on while the game runs (a browser fast-forward), and a
// benchmark can watch each drawing's phases.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Engine.h"

namespace {

struct UnsetSize {
    const char* name;
    bool headless;
    int width;
    int height;
    const char* says;
};

class EngineSizeTest : public ::testing::TestWithParam<UnsetSize> {};

TEST_P(EngineSizeTest, RefusesToStartAndNamesTheSize) {
    const UnsetSize& c = GetParam();
    eng::EngineConfig config;
    config.headless = c.headless;
    // The other surface's size is set, so only the one in use can be at fault.
    config.canvasWidth = c.headless ? c.width : 64;
    config.canvasHeight = c.headless ? c.height : 64;
    config.windowWidth = c.headless ? 64 : c.width;
    config.windowHeight = c.headless ? 64 : c.height;
    eng::Engine engine(config);
    EXPECT_FALSE(engine.ok());
    EXPECT_NE(engine.error().find(c.says), std::string::npos) << engine.error();
    EXPECT_NE(engine.error().find("must be set"), std::string::npos) << engine.error();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, EngineSizeTest,
    ::testing::Values(UnsetSize{"CanvasUnset", true, 0, 0, "headless canvas size 0 x 0"},
                      UnsetSize{"CanvasWithoutHeight", true, 64, 0, "canvas size 64 x 0"},
                      UnsetSize{"CanvasNegative", true, -8, 64, "canvas size -8 x 64"},
                      UnsetSize{"WindowUnset", false, 0, 0, "window size 0 x 0"},
                      UnsetSize{"WindowWithoutWidth", false, 0, 64, "window size 0 x 64"}),
    [](const ::testing::TestParamInfo<UnsetSize>& info) { return std::string(info.param.name); });

TEST(EngineSizeTest, AHeadlessCanvasOfTheGivenSizeStarts) {
    eng::EngineConfig config;
    config.canvasWidth = 48;
    config.canvasHeight = 80;
    eng::Engine engine(config);
    ASSERT_TRUE(engine.ok()) << engine.error();
    // The view the game will create starts with exactly that frame.
    EXPECT_EQ(eng::GLView::getDefaultFrameSize(), eng::Size(48, 80));
}

using Phase = eng::Engine::DrawPhase;

// A headless engine running an empty scene, noting every drawing phase it goes through.
class DrawingEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::EngineConfig config;
        config.canvasWidth = 32;
        config.canvasHeight = 32;
        engine = std::make_unique<eng::Engine>(config);
        ASSERT_TRUE(engine->ok()) << engine->error();
        engine->director().runWithScene(eng::Scene::create());
        engine->setDrawPhaseObserver([this](Phase phase) { phases.push_back(phase); });
    }

    std::unique_ptr<eng::Engine> engine;
    std::vector<Phase> phases;
};

TEST_F(DrawingEngine, EachFrameDrawsThroughItsPhasesInOrder) {
    engine->frame();
    engine->frame();
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Drawing, Phase::Presenting, Phase::Drawn,
                                          Phase::Drawing, Phase::Presenting, Phase::Drawn}));
}

TEST_F(DrawingEngine, FramesRunUndrawnWhileDrawingIsOffAndDrawAgainOnceItIsOn) {
    engine->setRenderEveryFrame(false);
    const long before = engine->frames();
    for (int i = 0; i < 5; ++i) engine->frame();
    EXPECT_EQ(engine->frames(), before + 5) << "game time stops with the drawing";
    EXPECT_TRUE(phases.empty());
    // Asked for, a frame is still drawn.
    engine->render();
    EXPECT_EQ(phases.size(), 3u);
    engine->setRenderEveryFrame(true);
    engine->frame();
    EXPECT_EQ(phases.size(), 6u);
    EXPECT_EQ(phases.back(), Phase::Drawn);
}

TEST_F(DrawingEngine, NoObserverIsCalledOnceItIsTakenAway) {
    engine->setDrawPhaseObserver({});
    engine->frame();
    EXPECT_TRUE(phases.empty());
}

}  // namespace
