/*
 * Checks how a view turns its frame in pixels and a requested design size into the size and scale
 * that the game sees, and how the director passes that size on. The view tests need no director
 * and only drain the release pool afterwards. The director test uses the core fixture and compares
 * the state without a view with the state after one is set.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/GLView.h"
#include "engine/core/Layer.h"

using namespace eng;
using Policy = GLView::ResolutionPolicy;

namespace {

// Views are autoreleased: the pool is drained after each test as the runtime does each frame.
class GLViewTest : public ::testing::Test {
  protected:
    void TearDown() override { eng::ReleasePool::instance().drain(); }
};

TEST_F(GLViewTest, DesignResolutionFollowsThePolicy) {
    struct Case {
        float frameW, frameH;
        Policy policy;
        Size design;
        float scaleX, scaleY;
    };
    // FixedWidth keeps the 320 and derives the height from the horizontal scale: 405 / 320 =
    // 1.265625, and 720 / 1.265625 = 568.9, which becomes 569. ShowAll keeps both design sides and
    // takes the smaller ratio, so 640x1440 gives min(2, 3) = 2 on both axes. ExactFit keeps the
    // ratios apart, as 2 and 3.
    const Case cases[] = {
        {405, 720, Policy::FixedWidth, {320, 569}, 1.265625f, 1.265625f},
        {640, 1138, Policy::FixedWidth, {320, 569}, 2.f, 2.f},
        {640, 960, Policy::FixedWidth, {320, 480}, 2.f, 2.f},
        {1080, 1920, Policy::FixedWidth, {320, 569}, 3.375f, 3.375f},
        {960, 960, Policy::FixedWidth, {320, 320}, 3.f, 3.f},
        {405, 720, Policy::ShowAll, {320, 480}, 1.265625f, 1.265625f},
        {640, 1440, Policy::ShowAll, {320, 480}, 2.f, 2.f},
        {640, 1440, Policy::ExactFit, {320, 480}, 2.f, 3.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.frameW << "x" << c.frameH << " policy " << static_cast<int>(c.policy));
        RefPtr<GLView> view(GLView::create("Tessavil"));
        view->setFrameSize(c.frameW, c.frameH);
        view->setDesignResolutionSize(320, 480, c.policy);
        EXPECT_EQ(view->getDesignResolutionSize(), c.design);
        EXPECT_EQ(view->getVisibleSize(), c.design);
        EXPECT_EQ(view->getVisibleOrigin(), Vec2());
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY);
    }
}

TEST_F(GLViewTest, ResizingTheFrameRecomputesTheDesignAndBadSizesAreIgnored) {
    RefPtr<GLView> view(GLView::create("Tessavil"));
    EXPECT_EQ(view->getViewName(), "Tessavil");
    view->setDesignResolutionSize(320, 480, Policy::FixedWidth);
    // The requested size and policy are remembered, so a change of frame alone is enough to get a
    // new design size: 1138 / 2 = 569, then 960 / 2 = 480.
    view->setFrameSize(640, 1138);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(320, 569));
    view->setFrameSize(640, 960);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(320, 480));
    // A zero side rejects the whole call. The policy stays FixedWidth too, so no half of the
    // request is applied.
    view->setDesignResolutionSize(0, 480, Policy::ExactFit);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(320, 480));
    EXPECT_EQ(view->getResolutionPolicy(), Policy::FixedWidth);
}

TEST_F(GLViewTest, WithoutADesignResolutionTheFrameIsShownOnePointAPixel) {
    RefPtr<GLView> view(GLView::create("view"));
    view->setFrameSize(640, 1138);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(640, 1138));
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 1.f);
}

TEST_F(GLViewTest, ContextAttributesAreKeptForViewsCreatedLater) {
    // The attributes are static and outlast this test, so the old ones are put back at the end for
    // whatever runs next in the process.
    GLContextAttrs saved = GLView::getGLContextAttrs();
    GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8, 0});
    GLContextAttrs a = GLView::getGLContextAttrs();
    EXPECT_EQ(a.red + a.green + a.blue + a.alpha, 32);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
    EXPECT_EQ(a.multisamplingCount, 0);
    GLView::setGLContextAttrs(saved);
}

class DirectorViewTest : public coretest::CoreTest {};

TEST_F(DirectorViewTest, VisibleSizeComesFromTheViewAndDefaultsWithout) {
    // The engine has no screen size of its own: without a view nothing is visible.
    EXPECT_EQ(director().getVisibleSize(), Size());
    EXPECT_EQ(director().getWinSize(), Size());
    // Layers and scenes take their size from the director when they are created, so one made
    // before the view is set starts out empty.
    EXPECT_EQ(Layer::create()->getContentSize(), Size());
    EXPECT_EQ(director().getOpenGLView(), nullptr);
    EXPECT_FLOAT_EQ(director().getContentScaleFactor(), 1.f);

    GLView* view = GLView::create("Tessavil");
    view->setFrameSize(405, 720);
    view->setDesignResolutionSize(320, 480, Policy::FixedWidth);
    director().setOpenGLView(view);
    // Draining drops the pool's reference. The view pointer stays usable below only because the
    // director holds one of its own.
    eng::ReleasePool::instance().drain();  // the director keeps the view
    EXPECT_EQ(director().getOpenGLView(), view);
    // Same sum as in the policy table: a 405x720 frame at fixed width 320 gives a height of 569.
    EXPECT_EQ(director().getVisibleSize(), Size(320, 569));
    EXPECT_EQ(director().getWinSize(), Size(320, 569));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(320, 569));
    EXPECT_EQ(Scene::create()->getContentSize(), Size(320, 569));

    director().setContentScaleFactor(2.f);
    director().setAnimationInterval(1.0 / 60);
    EXPECT_FLOAT_EQ(director().getContentScaleFactor(), 2.f);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);
    director().stopAnimation();
    EXPECT_FALSE(director().isAnimating());
    director().startAnimation();
    EXPECT_TRUE(director().isAnimating());
}

}  // namespace
