/*
 * Sends simulated touches to buttons on a test stage and checks which phases and clicks they
 * report, when a touch passes through to what lies below, and how pictures, title and size
 * respond. The gesture tests share a recorder that places one button on the scene and collects its
 * callbacks; they press at its centre and compare the collected list with the expected one. The
 * remaining tests build their own buttons to look at titles, sprite sheet frames and a picture
 * that cannot be found.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/WidgetStage.h"

namespace eng {
namespace {

using test::kTestFont;
using test::WidgetStage;
using Phase = ui::Widget::TouchEventType;

// A 40 x 20 button centred at (160, 240): it covers x 140..180, y 230..250.
struct RecordedButton {
    explicit RecordedButton(WidgetStage& stage) {
        button = ui::Button::create("button.png", "button_pressed.png", "button_disabled.png");
        button->setPosition(160, 240);
        // The callbacks capture this, so the recorder has to stay where it was built for as long
        // as touches are sent.
        button->addTouchEventListener([this](Ref* sender, Phase phase) {
            EXPECT_EQ(sender, button);
            phases.push_back(phase);
        });
        button->addClickEventListener([this](Ref*) { ++clicks; });
        stage.scene()->addChild(button);
        stage.step();
    }
    ui::Button* button = nullptr;
    std::vector<Phase> phases;
    int clicks = 0;
};

TEST(Button, ReportsEachPhaseAndEndsOnlyWhenReleasedOnTheButton) {
    // (175, 245) lies inside x 140..180 and y 230..250; at y 300 the point is 50 above the top
    // edge.
    const Vec2 on{160, 240}, alsoOn{175, 245}, off{160, 300};
    struct Gesture {
        const char* what;
        Vec2 down;
        std::vector<Vec2> moves;
        Vec2 up;
        std::vector<Phase> phases;
    };
    // The up point alone decides between ENDED and CANCELED, even if no move was reported before
    // it. Moves off the button still count as MOVED, and a touch that began beside it is not
    // picked up when it slides over.
    const Gesture gestures[] = {
        {"tap", on, {}, on, {Phase::BEGAN, Phase::ENDED}},
        {"drag within", on, {alsoOn}, alsoOn, {Phase::BEGAN, Phase::MOVED, Phase::ENDED}},
        {"drag off and release", on, {off}, off, {Phase::BEGAN, Phase::MOVED, Phase::CANCELED}},
        {"drag off and back",
         on,
         {off, on},
         on,
         {Phase::BEGAN, Phase::MOVED, Phase::MOVED, Phase::ENDED}},
        {"release off without moving", on, {}, off, {Phase::BEGAN, Phase::CANCELED}},
        {"press beside it", off, {on}, on, {}},
    };
    for (const Gesture& g : gestures) {
        // A new stage for each gesture, so no phase or click carries over.
        WidgetStage stage;
        RecordedButton b(stage);
        stage.drag(g.down, g.moves, g.up);
        EXPECT_EQ(b.phases, g.phases) << g.what;
        // A click goes with ENDED and with no other last phase. The empty check comes first
        // because back() on an empty vector is undefined.
        const bool ended = !g.phases.empty() && g.phases.back() == Phase::ENDED;
        EXPECT_EQ(b.clicks, ended ? 1 : 0) << g.what;
    }
}

TEST(Button, ACancelledTouchOrDisablingMidPressReportsCancelled) {
    WidgetStage stage;
    RecordedButton b(stage);
    stage.touchDown({160, 240});
    stage.touchCancel();
    EXPECT_EQ(b.phases, (std::vector<Phase>{Phase::BEGAN, Phase::CANCELED}));

    b.phases.clear();
    stage.touchDown({160, 240});
    // Disabling ends the press at once with CANCELED, so the release that follows adds neither
    // ENDED nor a click.
    b.button->setEnabled(false);
    stage.touchUp({160, 240});
    EXPECT_EQ(b.phases, (std::vector<Phase>{Phase::BEGAN, Phase::CANCELED}));
    EXPECT_EQ(b.clicks, 0);
}

TEST(Button, DisabledOrUntouchableButtonsLetTouchesThrough) {
    WidgetStage stage;
    RecordedButton b(stage);
    int below = 0;
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    // Counts the touches that get past the button; returning true claims them.
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        return true;
    };
    stage.director().getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    stage.tap({160, 240});
    EXPECT_EQ(below, 0);  // claimed and swallowed

    b.button->setEnabled(false);
    EXPECT_TRUE(b.button->getDisabledRenderer()->isVisible());
    EXPECT_FALSE(b.button->getNormalRenderer()->isVisible());
    stage.tap({160, 240});
    // Each obstacle is undone before the next is set, so the three taps test being disabled,
    // untouchable and hidden one at a time.
    b.button->setEnabled(true);
    b.button->setTouchEnabled(false);
    stage.tap({160, 240});
    b.button->setTouchEnabled(true);
    b.button->setVisible(false);
    stage.tap({160, 240});
    // One for each of the three taps that the button let through; the first tap was swallowed.
    EXPECT_EQ(below, 3);
    // These come from the first tap alone.
    EXPECT_EQ(b.phases, (std::vector<Phase>{Phase::BEGAN, Phase::ENDED}));
}

TEST(Button, PressedLookSwapsThePictureAndZoomsOnlyWhenAskedTo) {
    WidgetStage stage;
    RecordedButton b(stage);
    ui::Button* button = b.button;
    EXPECT_EQ(button->getContentSize(), (Size{40, 20}));
    EXPECT_EQ(button->getAnchorPoint(), (Vec2{0.5f, 0.5f}));

    button->setZoomScale(0.2f);
    stage.touchDown({160, 240});
    EXPECT_TRUE(button->getPressedRenderer()->isVisible());
    EXPECT_FALSE(button->getNormalRenderer()->isVisible());
    // The zoom is added to the normal scale: 1 + 0.2 = 1.2.
    EXPECT_FLOAT_EQ(button->getPressedRenderer()->getScale(), 1.2f);
    stage.touchMove({160, 300});  // off the button: back to normal
    EXPECT_TRUE(button->getNormalRenderer()->isVisible());
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScale(), 1.f);
    stage.touchUp({160, 300});

    // Switches the zoom off although the zoom scale is still 0.2, so the pressed picture stays at
    // 1.
    button->setPressedActionEnabled(false);
    stage.touchDown({160, 240});
    EXPECT_FLOAT_EQ(button->getPressedRenderer()->getScale(), 1.f);
    stage.touchUp({160, 240});
    EXPECT_EQ(button->getContentSize(), (Size{40, 20}));  // zooming never changes the hit area
}

TEST(Button, TitleKeepsItsTextFontAndPlacementSettings) {
    WidgetStage stage;
    ui::Button* button = ui::Button::create("button.png");
    ASSERT_NE(button, nullptr);
    // Just the normal picture was named, so there is no pressed renderer, and the title has none
    // until a text is set.
    EXPECT_EQ(button->getPressedRenderer(), nullptr);
    EXPECT_EQ(button->getTitleRenderer(), nullptr);
    EXPECT_EQ(button->getTitleText(), "");

    // 4 spaces, 2 characters and 39 spaces make 45 characters; the blanks at both ends must come
    // back unchanged.
    const std::string text = "    +5" + std::string(39, ' ');
    button->ignoreContentAdaptWithSize(false);
    button->setPressedActionEnabled(false);
    button->setZoomScale(0.02f);
    // The text comes first and the font after it, so the later calls must keep what the earlier
    // ones set.
    button->setTitleText(text);
    button->setTitleFontSize(15);
    button->setTitleFontName(kTestFont);
    button->setTitleAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER);
    button->setTitleColor({255, 255, 0});

    Label* title = button->getTitleRenderer();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(button->getTitleText(), text);
    EXPECT_EQ(title->getFontFile(), kTestFont);
    EXPECT_FLOAT_EQ(title->getFontSize(), 15.f);
    EXPECT_EQ(title->getHorizontalAlignment(), TextHAlignment::LEFT);
    EXPECT_EQ(title->getVerticalAlignment(), TextVAlignment::CENTER);
    EXPECT_EQ(title->getColor(), (Color3B{255, 255, 0}));
    EXPECT_EQ(title->getPosition(), (Vec2{20, 10}));  // centred on the picture
    // The long title does not stretch the button.
    EXPECT_EQ(button->getContentSize(), (Size{40, 20}));
    EXPECT_TRUE(title->hasFont());
}

TEST(Button, PicturesMayBeSpriteSheetFrames) {
    WidgetStage stage;
    // The picture is 40 x 20 points, so 80 x 40 pixels. The two rects cut it into halves of 40 x
    // 40 pixels, and each makes a button of 20 x 20 points.
    Texture2D* sheet = services().textures->addImage("button.png");
    services().frames->addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 40, 40)), "left.png");
    services().frames->addSpriteFrame(SpriteFrame::create(sheet, Rect(40, 0, 40, 40)), "right.png");
    ui::Button* button =
        ui::Button::create("left.png", "right.png", "", ui::Widget::TextureResType::PLIST);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), (Size{20, 20}));
    EXPECT_EQ(button->getPressedRenderer()->getSpriteFrameName(), "right.png");
    EXPECT_EQ(button->getDisabledRenderer(), nullptr);
}

TEST(Button, AMissingPictureGivesAnEmptyButtonThatTakesNoTouches) {
    WidgetStage stage;
    ui::Button* button = ui::Button::create("no_such.png");
    // A missing picture does not make create() fail, so callers get a button they can go on using.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getNormalRenderer(), nullptr);
    // Without a picture there is no area to hit, which is why the tap at its very position reports
    // nothing.
    EXPECT_EQ(button->getContentSize(), (Size{0, 0}));
    int phases = 0;
    button->addTouchEventListener([&](Ref*, Phase) { ++phases; });
    button->setPosition(100, 100);
    stage.scene()->addChild(button);
    // Drawing has to cope with the absent renderer as well.
    stage.render();
    stage.tap({100, 100});
    EXPECT_EQ(phases, 0);
}

}  // namespace
}  // namespace eng
