// The engine's overlay, which the ads stand on: drawn over the running scene without being one
// of its scenes, running its own timers, and owning every touch that starts while it shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Node.h"
#include "engine/device/RenderDevice.h"
#include "engine/runtime/Engine.h"
#include "game/play/GamePlay.h"
#include "host/AdOverlay.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"

namespace {

using Phase = eng::EventTouch::Phase;

class OverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.show(eng::Scene::create());
        // What the game under the overlay receives.
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            gameGot.push_back("began");
            return true;
        };
        listener->onTouchMoved = [this](eng::Touch*, eng::Event*) { gameGot.push_back("moved"); };
        listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { gameGot.push_back("ended"); };
        listener->onTouchCancelled = [this](eng::Touch*, eng::Event*) {
            gameGot.push_back("cancelled");
        };
        game.director().getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    eng::Engine& engine() { return game.engine(); }
    void show(eng::Node* node) {
        engine().showOverlay(node, [this](Phase phase, eng::Vec2 at) {
            overlayGot.push_back(phase);
            overlayAt = at;
        });
    }

    GameHarness game;
    std::vector<std::string> gameGot;
    std::vector<Phase> overlayGot;
    eng::Vec2 overlayAt;
};

TEST_F(OverlayTest, TouchesGoToWhoeverSawThemBegin) {
    engine().touchDown(0, {10, 10});
    show(eng::Node::create());
    // The game's touch in flight is taken away, and its end goes nowhere.
    EXPECT_EQ(gameGot, (std::vector<std::string>{"began", "cancelled"}));
    engine().touchMove(0, {20, 20});
    engine().touchUp(0, {20, 20});
    EXPECT_EQ(gameGot.size(), 2u);
    EXPECT_TRUE(overlayGot.empty());

    engine().touchDown(0, {30, 40});
    engine().touchMove(0, {35, 45});
    engine().touchUp(0, {36, 46});
    EXPECT_EQ(overlayGot, (std::vector<Phase>{Phase::Began, Phase::Moved, Phase::Ended}));
    EXPECT_EQ(overlayAt, eng::Vec2(36, 46));
    EXPECT_EQ(gameGot.size(), 2u);

    // A touch begun on the overlay stays its own when the overlay goes mid-touch.
    engine().touchDown(0, {50, 50});
    engine().hideOverlay();
    engine().touchUp(0, {50, 50});
    EXPECT_EQ(gameGot.size(), 2u);
    engine().touchDown(1, {60, 60});
    engine().touchUp(1, {60, 60});
    EXPECT_EQ(gameGot, (std::vector<std::string>{"began", "cancelled", "began", "ended"}));
}

TEST_F(OverlayTest, TheOverlayMayTakeItselfAwayFromItsOwnTouch) {
    eng::Node* node = eng::Node::create();
    node->retain();
    engine().showOverlay(node, [this](Phase phase, eng::Vec2) {
        if (phase == Phase::Ended)
            engine().hideOverlay();
    });
    engine().touchDown(0, {1, 1});
    engine().touchUp(0, {1, 1});
    EXPECT_EQ(engine().overlay(), nullptr);
    EXPECT_FALSE(node->isRunning());
    node->release();
    engine().touchDown(0, {1, 1});
    EXPECT_EQ(gameGot, (std::vector<std::string>{"began"}));
}

TEST_F(OverlayTest, TheOverlayRunsItsTimersOnlyWhileShown) {
    eng::Node* node = eng::Node::create();
    int ticks = 0;
    show(node);
    // Made once shown, so it goes to the overlay's own scheduler.
    node->schedule([&ticks](float) { ++ticks; }, 0.f, "tick");
    EXPECT_TRUE(node->isRunning());
    game.step(5);
    EXPECT_EQ(ticks, 5);
    // The scene stack never saw it.
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    engine().hideOverlay();
    game.step(5);
    EXPECT_EQ(ticks, 5);
}

TEST_F(OverlayTest, AnAdIsDrawnOverTheGame) {
    screens_test::prepareScreens(game);
    game.show(GamePlay::createScene());
    game.step(10);
    auto pixelAt = [this](eng::Vec2 design) {
        engine().render();
        const eng::Image image = engine().device().readPixels();
        const float scale = float(image.width) / game.director().getWinSize().width;
        const int x = int(design.x * scale);
        const int y = int((game.director().getWinSize().height - design.y) * scale);
        const uint8_t* p = &image.rgba[size_t(y * image.width + x) * 4];
        return eng::Color4B{p[0], p[1], p[2], p[3]};
    };
    auto brightness = [](eng::Color4B c) { return c.r + c.g + c.b; };
    const eng::Vec2 corner(20, 20);
    const eng::Color4B before = pixelAt(corner);
    ASSERT_GT(brightness(before), 60) << "the game should show something there";

    AdOverlay* ad = AdOverlay::create(false, 0, [] {});
    show(ad);
    const eng::Rect close = ad->closeButton();
    // The shade darkens the game; the panel and its button are solid over it.
    EXPECT_LT(brightness(pixelAt(corner)), brightness(before) / 2 + 1);
    const eng::Color4B button = pixelAt({close.minX() + 3, close.minY() + 3});
    EXPECT_EQ(button, (eng::Color4B{96, 104, 128, 255}));
    const eng::Size visible = game.director().getVisibleSize();
    const eng::Color4B panel = pixelAt({visible.width / 2, visible.height / 2 - 90});
    EXPECT_EQ(panel, (eng::Color4B{36, 44, 72, 255}));
}

}  // namespace
