/*
 * Checks a node that owns several layers but has just the shown one as its child. The shared setup
 * puts a moving node and a timer on the first layer: values that stand still after a switch show
 * that the layer is paused, and values that go on show that it is running. The tests step the
 * stage frame by frame, switch layers and compare these values before and after.
 */
#include <gtest/gtest.h>

#include "engine/core/Actions.h"
#include "engine/platform/Log.h"
#include "engine/ui/LayerMultiplexer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "tests/engine/ui/WidgetStage.h"

namespace eng {
namespace {

using test::WidgetStage;

// Two tabs; the first holds a sprite moving from x 0 to x 100 over one second and a timer that
// counts tenths of a second.
struct Tabs {
    explicit Tabs(WidgetStage& stage) {
        first = Layer::create();
        second = Layer::create();
        mover = Node::create();
        first->addChild(mover);
        mover->runAction(MoveTo::create(1.f, {100, 0}));
        first->schedule([this](float) { ++ticks; }, 0.1f, "count");
        tabs = LayerMultiplexer::createWithArray({first, second});
        stage.scene()->addChild(tabs, 0, "layers");
        // This step counts as the first frame of the one-second move, so tests add their own steps
        // to it.
        stage.step();
    }
    Layer* first = nullptr;
    Layer* second = nullptr;
    Node* mover = nullptr;
    LayerMultiplexer* tabs = nullptr;
    int ticks = 0;
};

TEST(LayerMultiplexer, ShowsTheFirstLayerAsItsOnlyChild) {
    WidgetStage stage;
    Tabs t(stage);
    EXPECT_EQ(t.tabs->getEnabledLayerIndex(), 0);
    ASSERT_EQ(t.tabs->getChildrenCount(), 1u);
    EXPECT_EQ(t.tabs->getChildren()[0], t.first);
    // The hidden layer has no parent; the multiplexer itself keeps it.
    EXPECT_EQ(t.second->getParent(), nullptr);
    EXPECT_EQ(t.tabs->getLayer(1), t.second);

    t.tabs->switchTo(1);
    ASSERT_EQ(t.tabs->getChildrenCount(), 1u);
    EXPECT_EQ(t.tabs->getChildren()[0], t.second);
    EXPECT_TRUE(t.second->isRunning());
    EXPECT_FALSE(t.first->isRunning());
}

TEST(LayerMultiplexer, AHiddenLayerKeepsItsActionsAndTimersPausedUntilShownAgain) {
    WidgetStage stage;
    Tabs t(stage);
    stage.step(29);  // half a second in all
    const float halfway = t.mover->getPositionX();
    // 1 + 29 = 30 frames are half of the one-second move, so x is near 50.
    EXPECT_NEAR(halfway, 50.f, 2.f);
    const int ticksBefore = t.ticks;
    // Half a second holds about five tenths; one less is allowed for rounding.
    EXPECT_GE(ticksBefore, 4);

    t.tabs->switchTo(1);
    // Two seconds, longer than the whole move, so an action that was not paused would have reached
    // 100.
    stage.step(120);
    // Empties the pool, so the hidden layer survives only if the multiplexer holds a reference.
    ReleasePool::instance().drain();
    EXPECT_EQ(t.first->getParent(), nullptr);
    EXPECT_EQ(t.mover->getParent(), t.first);  // children kept
    EXPECT_FLOAT_EQ(t.mover->getPositionX(), halfway);
    EXPECT_EQ(t.ticks, ticksBefore);
    EXPECT_EQ(t.mover->getNumberOfRunningActions(), 1);

    t.tabs->switchTo(0);
    stage.step(15);
    EXPECT_GT(t.mover->getPositionX(), halfway);
    EXPECT_LT(t.mover->getPositionX(), 100.f);  // carries on from where it stopped
    EXPECT_GT(t.ticks, ticksBefore);
    // 30 + 15 + 20 = 65 shown frames, more than the 60 the move needs, so it ends at exactly 100.
    stage.step(20);
    EXPECT_FLOAT_EQ(t.mover->getPositionX(), 100.f);
}

TEST(LayerMultiplexer, SwitchingToTheShownOrAMissingLayerChangesNothing) {
    WidgetStage stage;
    Tabs t(stage);
    int warnings = 0;
    Log log;
    log.setSink(
        [&](Log::Level level, const std::string&) { warnings += level == Log::Level::Warn; });
    // The local log is in services() only during the switches and is taken out before it is
    // destroyed.
    services().log = &log;
    t.tabs->switchTo(0);
    t.tabs->switchTo(2);
    t.tabs->switchTo(-1);
    services().log = nullptr;
    // Indexes 2 and -1 warn; switching to the layer already shown is silent.
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(t.tabs->getEnabledLayerIndex(), 0);
    EXPECT_TRUE(t.first->isRunning());
    stage.step(10);
    EXPECT_GT(t.mover->getPositionX(), 0.f);  // a no-op switch does not pause the shown layer
}

TEST(LayerMultiplexer, AMenuOnAHiddenLayerTakesNoTouchesUntilItsLayerReturns) {
    WidgetStage stage;
    Tabs t(stage);
    int presses = 0;
    Node* picture = Node::create();
    // An empty node with a size is enough to give the item an area to hit.
    picture->setContentSize({40, 40});
    MenuItemSprite* item = MenuItemSprite::create(picture, nullptr, [&](Ref*) { ++presses; });
    item->setPosition(100, 100);
    t.first->addChild(Menu::create(item));
    stage.tap({100, 100});
    t.tabs->switchTo(1);
    stage.tap({100, 100});
    t.tabs->switchTo(0);
    stage.tap({100, 100});
    // The first and third taps count; the second came while the layer was hidden.
    EXPECT_EQ(presses, 2);
}

TEST(LayerMultiplexer, SwitchAndReleaseCleansUpAndForgetsTheOldLayer) {
    WidgetStage stage;
    Tabs t(stage);
    // Extra references keep both objects alive for the checks after the multiplexer has let go of
    // them.
    RefPtr<Layer> first(t.first);
    RefPtr<Node> mover(t.mover);
    t.tabs->switchToAndReleaseMe(1);
    // The slot is emptied, not removed, so the second layer stays at index 1 and the one added
    // below gets index 2.
    EXPECT_EQ(t.tabs->getLayer(0), nullptr);
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0);
    t.tabs->switchTo(0);  // gone: refused
    EXPECT_EQ(t.tabs->getEnabledLayerIndex(), 1);

    Layer* third = Layer::create();
    t.tabs->addLayer(third);
    t.tabs->switchTo(2);
    EXPECT_EQ(t.tabs->getChildren()[0], third);
}

}  // namespace
}  // namespace eng
