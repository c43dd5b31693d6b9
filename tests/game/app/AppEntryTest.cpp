// The game's screen settings for the engine: a replay recorded on a screen of any height it
// accepts must see exactly that many design points again, headless or in a window.

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/runtime/Engine.h"
#include "game/app/AppEntry.h"

namespace {

class AppEntryScreenTest : public ::testing::TestWithParam<int> {};

TEST_P(AppEntryScreenTest, CanvasAndWindowShowTheAskedHeight) {
    const int height = GetParam();
    const eng::EngineConfig config = AppEntry::engineConfig(height);
    eng::Engine engine(config);
    ASSERT_TRUE(engine.ok()) << engine.error();
    eng::Director& director = engine.director();
    AppEntry::setUpView(director);
    EXPECT_EQ(director.getVisibleSize(), eng::Size(320, float(height)));
    // The window's frame, 405 units across, rounds its height down; the view still shows all.
    director.getOpenGLView()->setFrameSize(float(config.windowWidth), float(config.windowHeight));
    EXPECT_EQ(director.getVisibleSize(), eng::Size(320, float(height)));
}

INSTANTIATE_TEST_SUITE_P(Heights, AppEntryScreenTest,
                         ::testing::Values(320, 480, AppEntry::kVisibleHeight, 570, 1111, 1600));

}  // namespace
