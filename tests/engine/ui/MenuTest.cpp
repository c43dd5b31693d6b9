/*
 * Drives menus and their items with simulated touches and checks which picture shows, when a
 * callback fires and which touches reach a listener underneath. Each test builds a WidgetStage
 * first, because it installs the services and the director whose dispatcher carries the touches;
 * helpers declared after it are destroyed before it. A touch is handled inside the touchDown,
 * touchMove or touchUp call itself, so results can be read at once, while step() runs a frame and
 * drains the release pool.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemSprite.h"
#include "tests/engine/ui/WidgetStage.h"

namespace eng {
namespace {

using test::WidgetStage;

// A bare node with a size is enough, since the tests look at an item's area and at which picture
// is visible, so no texture has to be loaded.
Node* picture(float w, float h) {
    Node* n = Node::create();
    n->setContentSize({w, h});
    return n;
}

// A 40 x 20 item centred at (100, 100): it covers x 80..120, y 90..110.
struct OneItemMenu {
    // The callback captures this, so the object has to stay at one address for as long as the item
    // can fire. After the closing step() has drained the pool, item and menu live through the
    // scene, which is why plain pointers do here.
    explicit OneItemMenu(WidgetStage& stage) {
        Node* selected = picture(40, 20);
        selected->setPosition(0, -2);
        item =
            MenuItemSprite::create(picture(40, 20), selected, picture(40, 20), [this](Ref* sender) {
                ++activations;
                lastSender = sender;
            });
        item->setPosition(100, 100);
        menu = Menu::create(item);
        stage.scene()->addChild(menu);
        stage.step();
    }
    MenuItemSprite* item = nullptr;
    Menu* menu = nullptr;
    int activations = 0;
    Ref* lastSender = nullptr;
};

// Counts the touches that reach a listener below every menu.
struct TouchesBelow {
    // Fixed priority 1 puts this listener behind the menu, so began rises only for touches that
    // the menu did not swallow.
    explicit TouchesBelow(WidgetStage& stage) {
        listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++began;
            return true;
        };
        stage.director().getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    EventListenerTouchOneByOne* listener = nullptr;
    int began = 0;
};

TEST(Menu, PressSelectsAndOnlyAReleaseOnTheItemActivatesIt) {
    const Vec2 on{100, 100}, edge{119, 109}, off{100, 130}, elsewhere{300, 400};
    struct Gesture {
        const char* what;
        Vec2 down;
        std::vector<Vec2> moves;
        Vec2 up;
        int activations;
    };
    // The item ends at (120, 110), so edge at (119, 109) is one point inside the corner, and off
    // at y 130 is 20 points above the top. Pressing outside and sliding on gives 0 because the
    // press itself has to land on the item.
    const Gesture gestures[] = {
        {"tap", on, {}, on, 1},
        {"tap near the corner", edge, {}, edge, 1},
        {"release outside", on, {}, off, 0},
        {"slide off then release", on, {off, elsewhere}, elsewhere, 0},
        {"slide off and back", on, {off, on}, on, 1},
        {"press outside, slide on", off, {on}, on, 0},
        {"tap outside", elsewhere, {}, elsewhere, 0},
    };
    // A new stage and menu for each row start the count at 0, so the expected number belongs to
    // that one gesture.
    for (const Gesture& g : gestures) {
        WidgetStage stage;
        OneItemMenu m(stage);
        stage.drag(g.down, g.moves, g.up);
        EXPECT_EQ(m.activations, g.activations) << g.what;
        EXPECT_FALSE(m.item->isSelected()) << g.what;
        // Without an activation lastSender is still null, so the sender is compared only where a
        // callback was due.
        if (g.activations) {
            EXPECT_EQ(m.lastSender, m.item) << g.what;
        }
    }
}

TEST(Menu, ThePressedPictureShowsWhileTheFingerIsOnTheItem) {
    WidgetStage stage;
    OneItemMenu m(stage);
    Node* normal = m.item->getNormalImage();
    Node* selected = m.item->getSelectedImage();
    EXPECT_EQ(m.item->getContentSize(), (Size{40, 20}));
    EXPECT_EQ(selected->getPosition(), (Vec2{0, -2}));  // its offset inside the item stays
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());

    // The picture follows each move, not just the press: y 200 is 90 points above the item and
    // brings the normal picture back, and (101, 101) is inside again and shows the pressed one.
    stage.touchDown({100, 100});
    EXPECT_TRUE(m.item->isSelected());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    stage.touchMove({100, 200});
    EXPECT_FALSE(m.item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    stage.touchMove({101, 101});
    EXPECT_TRUE(selected->isVisible());
    stage.touchUp({101, 101});
    EXPECT_TRUE(normal->isVisible());
    EXPECT_EQ(m.activations, 1);
}

// The counters run on through the whole test, so each expected value is a total so far:
// activations go 1, 1, 1, 1, 1, 2 and the touches below go 0, 1, 2, 3.
TEST(Menu, DisabledItemsAndMenusLetTouchesThroughAndFireNothing) {
    WidgetStage stage;
    OneItemMenu m(stage);
    TouchesBelow below(stage);

    stage.tap({100, 100});
    EXPECT_EQ(m.activations, 1);
    EXPECT_EQ(below.began, 0);  // the menu swallowed it

    m.item->setEnabled(false);
    EXPECT_TRUE(m.item->getDisabledImage()->isVisible());
    EXPECT_FALSE(m.item->getNormalImage()->isVisible());
    stage.tap({100, 100});
    EXPECT_EQ(m.activations, 1);
    EXPECT_EQ(below.began, 1);
    m.item->activate();  // what a disabled item does when asked directly: nothing
    EXPECT_EQ(m.activations, 1);

    // Enabling the item again leaves the menu's own switch as the one thing that can stop the next
    // tap.
    m.item->setEnabled(true);
    m.menu->setEnabled(false);
    stage.tap({100, 100});
    EXPECT_EQ(m.activations, 1);
    EXPECT_EQ(below.began, 2);

    m.menu->setEnabled(true);
    stage.tap({10, 10});  // misses every item
    EXPECT_EQ(below.began, 3);
    stage.tap({100, 100});
    EXPECT_EQ(m.activations, 2);
}

// The item was enabled when the press landed on it, so a check made only at touch down would let
// this release fire.
TEST(Menu, AnItemDisabledDuringThePressDoesNotFireOnRelease) {
    WidgetStage stage;
    OneItemMenu m(stage);
    stage.touchDown({100, 100});
    m.item->setEnabled(false);
    stage.touchUp({100, 100});
    EXPECT_EQ(m.activations, 0);
}

TEST(Menu, HitAreaFollowsTheItemsScaleAndTheMenusPosition) {
    WidgetStage stage;
    OneItemMenu m(stage);
    // The scaled item covers x 90..110 and y 95..105. A tap at x 115 would have hit the full-size
    // item and now misses, while (108, 104) is just inside.
    m.item->setScale(0.5f);  // now 20 x 10 around (100, 100)
    stage.tap({115, 100});
    EXPECT_EQ(m.activations, 0);
    stage.tap({108, 104});
    EXPECT_EQ(m.activations, 1);

    // The item now covers x 140..160, so its old centre at x 100 has to miss.
    m.menu->setPosition(50, 0);  // the item's centre is now at (150, 100) on screen
    stage.tap({100, 100});
    EXPECT_EQ(m.activations, 1);
    stage.tap({150, 100});
    EXPECT_EQ(m.activations, 2);
}

TEST(Menu, OverlappingItemsResolveToTheOneDrawnOnTop) {
    WidgetStage stage;
    std::vector<int> fired;
    MenuItemSprite* under =
        MenuItemSprite::create(picture(40, 40), nullptr, [&](Ref*) { fired.push_back(1); });
    MenuItemSprite* over =
        MenuItemSprite::create(picture(40, 40), nullptr, [&](Ref*) { fired.push_back(2); });
    // The items cover x 80..120 and x 90..130. The tap at x 105 lies in both and goes to the later
    // one in the array, and the tap at x 85 lies only in the first, hence 2 and then 1.
    under->setPosition(100, 100);
    over->setPosition(110, 100);
    Menu* menu = Menu::createWithArray({under, over});
    stage.scene()->addChild(menu);
    stage.step();
    stage.tap({105, 100});
    stage.tap({85, 100});
    EXPECT_EQ(fired, (std::vector<int>{2, 1}));
}

TEST(Menu, ACallbackMayRemoveTheWholeMenuAndLaterTouchesFindNothing) {
    WidgetStage stage;
    int presses = 0;
    // Declared ahead of the item because the callback captures this variable by reference; it is
    // filled in before the first touch is sent.
    Menu* menu = nullptr;
    MenuItemSprite* item = MenuItemSprite::create(picture(40, 20), nullptr, [&](Ref*) {
        ++presses;
        menu->removeFromParent();
    });
    item->setPosition(100, 100);
    menu = Menu::create(item);
    stage.scene()->addChild(menu);
    stage.step();
    stage.tap({100, 100});
    stage.step();  // the pool lets go of the menu and item here
    // A listener that outlived its menu would be called here, and a second press would be counted.
    stage.tap({100, 100});
    EXPECT_EQ(presses, 1);
}

TEST(Menu, AMenuLeavingTheScreenMidPressForgetsThePress) {
    WidgetStage stage;
    OneItemMenu m(stage);
    // Once the scene lets go, this reference keeps the menu alive, so it can be inspected and
    // added again.
    RefPtr<Menu> keep(m.menu);
    stage.touchDown({100, 100});
    m.menu->removeFromParentAndCleanup(false);
    // Leaving the scene has to clear the selection by itself, since no touch event has arrived in
    // between.
    EXPECT_FALSE(m.item->isSelected());
    stage.touchUp({100, 100});
    EXPECT_EQ(m.activations, 0);
    stage.scene()->addChild(m.menu);
    // A press remembered from before the removal could block or double this tap; exactly one
    // activation shows a fresh start.
    stage.tap({100, 100});
    EXPECT_EQ(m.activations, 1);
}

TEST(MenuItemImage, PicturesComeFromFilesOrFramesAndAMissingFileLeavesAnEmptyItem) {
    WidgetStage stage;
    MenuItemImage* item =
        MenuItemImage::create("button.png", "button_pressed.png", "button_disabled.png", {});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), (Size{40, 20}));  // 80 x 40 pixels at scale 2
    EXPECT_NE(item->getSelectedImage(), nullptr);
    EXPECT_NE(item->getDisabledImage(), nullptr);

    Texture2D* texture = services().textures->addImage("button_disabled.png");
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0, 0, 40, 40));
    // Changing the normal picture also resizes the item: 40 x 40 pixels at scale 2 are 20 x 20
    // points.
    item->setNormalSpriteFrame(frame);
    EXPECT_EQ(item->getContentSize(), (Size{20, 20}));

    MenuItemImage* broken = MenuItemImage::create("no_such_picture.png", "", {});
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getNormalImage(), nullptr);
    EXPECT_EQ(broken->getContentSize(), (Size{0, 0}));
    Menu* menu = Menu::create(broken);
    stage.scene()->addChild(menu);
    // Nothing is expected of the last two calls except that drawing and tapping an item with no
    // picture and no callback do not crash.
    stage.render();
    stage.tap({0, 0});
}

}  // namespace
}  // namespace eng
