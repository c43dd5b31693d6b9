#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/device/ForwardingDevice.h"
#include "engine/platform/Log.h"
#include "engine/render/Label.h"
#include "tests/engine/ui/WidgetStage.h"

namespace eng {
namespace {

using test::kTestFont;
using test::litPixels;
using test::WidgetStage;

TEST(Label, ContentSizeFollowsTheTextAndABoxOrWrapWidthOverridesIt) {
    WidgetStage stage;
    Label* one = Label::createWithTTF("Tap to play", kTestFont, 20);
    ASSERT_NE(one, nullptr);
    const Size line = one->getContentSize();
    EXPECT_GT(line.width, 60.f);
    EXPECT_NEAR(line.height, 23.f, 3.f);  // about one line of a 20 pt face
    EXPECT_EQ(one->getAnchorPoint(), (Vec2{0.5f, 0.5f}));

    Label* longer = Label::createWithTTF("Tap to play again", kTestFont, 20);
    EXPECT_GT(longer->getContentSize().width, line.width);
    EXPECT_FLOAT_EQ(longer->getContentSize().height, line.height);

    // Exactly twice the single line's height: a line break adds a full line and no extra gap.
    Label* twoLines = Label::createWithTTF("Tap to\nplay", kTestFont, 20);
    EXPECT_EQ(twoLines->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(twoLines->getContentSize().height, 2 * line.height);

    // A wrap width narrower than the text: more lines, none wider than the limit, and the
    // label only as wide as its widest line.
    Label* wrapped = Label::createWithTTF("Tap to play again", kTestFont, 20);
    wrapped->setMaxLineWidth(70.f);
    EXPECT_GE(wrapped->getStringNumLines(), 2);
    EXPECT_LE(wrapped->getContentSize().width, 70.f);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().height, wrapped->getStringNumLines() * line.height);

    // A box width wraps too, but the label takes the box's width; a box height is kept as is.
    Label* boxed = Label::createWithTTF("Tap to play again", kTestFont, 20, Size(70, 0));
    EXPECT_EQ(boxed->getStringNumLines(), wrapped->getStringNumLines());
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, 70.f);
    // Widening the box must also redo the line breaks: the text that wrapped at 70 points fits on
    // one line at 200, while the reported height is the box's 100, not the text's.
    boxed->setDimensions(200, 100);
    EXPECT_EQ(boxed->getContentSize(), (Size{200, 100}));
    EXPECT_EQ(boxed->getStringNumLines(), 1);

    // Larger type, larger label; the same text again changes nothing.
    Label* big = Label::createWithTTF("Tap to play", kTestFont, 40);
    EXPECT_NEAR(big->getContentSize().width, 2 * line.width, 2.f);
    const Size before = big->getContentSize();
    big->setString("Tap to play");
    EXPECT_EQ(big->getContentSize(), before);
}

TEST(Label, ANewTextIsMeasuredBeforeAnyReadOfItsSize) {
    WidgetStage stage;
    // Reference sizes come from labels that never had another text, so no earlier measurement can
    // colour them.
    const Size wide = Label::createWithTTF("Tap to play again", kTestFont, 20)->getContentSize();
    const Size narrow = Label::createWithTTF("12", kTestFont, 20)->getContentSize();
    // Each way of reading the size, on a label whose text just changed (several times, as a
    // score does within one frame) and was not read since.
    struct Read {
        const char* name;
        float (*width)(const Label&);
    };
    // The transform gives the width indirectly. An unscaled label at the origin with a centre
    // anchor is shifted left by half its width, so a width of 100 gives tx = -50, and -2 * tx is
    // 100 again.
    const Read reads[] = {
        {"content size", [](const Label& l) { return l.getContentSize().width; }},
        {"transform", [](const Label& l) { return -2.f * l.getNodeToParentTransform().tx; }},
        {"bounding box", [](const Label& l) { return l.getBoundingBox().size.width; }},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.name);
        // A new label for each way of reading, so that a size measured by one cannot hide that
        // another fails to measure.
        Label* label = Label::createWithTTF("12", kTestFont, 20);
        label->setString("Tap to");
        label->setString("Tap to play again");
        EXPECT_FLOAT_EQ(read.width(*label), wide.width);
        // Going back to the short text catches a size that grows with the text but never shrinks.
        label->setString("12");
        EXPECT_FLOAT_EQ(read.width(*label), narrow.width);
    }
    Label* lines = Label::createWithTTF("12", kTestFont, 20);
    lines->setString("Tap to\nplay");
    EXPECT_EQ(lines->getStringNumLines(), 2);
    EXPECT_EQ(lines->getString(), "Tap to\nplay");
}

TEST(Label, KeepsBlanksSoPaddedTextTakesTheirWidth) {
    WidgetStage stage;
    Label* bare = Label::createWithTTF("+5", kTestFont, 15);
    // 4 blanks, 2 characters and 39 blanks make the 45 characters expected below; trimming either
    // end would lose width and length.
    Label* padded = Label::createWithTTF("    +5" + std::string(39, ' '), kTestFont, 15);
    EXPECT_GT(padded->getContentSize().width, 4 * bare->getContentSize().width);
    EXPECT_EQ(padded->getString().size(), 45u);
}

TEST(Label, RasterisesOnlyAfterAChangeThatAltersThePicture) {
    WidgetStage stage;
    Label* label = Label::createWithTTF("12", kTestFont, 20);
    label->setPosition(160, 240);
    stage.scene()->addChild(label);
    EXPECT_EQ(label->getRenderCount(), 0);  // nothing is drawn before the first frame

    stage.render();
    EXPECT_EQ(label->getRenderCount(), 1);
    stage.render();
    // None of these calls changes the glyph picture: the text is the same, and colour, opacity,
    // position and scale take effect without rasterising again. The count must therefore stay at
    // 1.
    label->setString("12");
    label->setColor({255, 255, 0});
    label->setTextColor({255, 127, 0, 255});
    label->setOpacity(100);
    label->setPosition(100, 100);
    label->setScale(2.f);
    stage.render();
    EXPECT_EQ(label->getRenderCount(), 1);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up on one label, so the alignment is changed with the 100 x 40 box already
    // in place.
    const std::vector<Change> changes = {
        {"text", [&] { label->setString("13"); }},
        {"font size", [&] { label->setFontSize(30); }},
        {"wrap width", [&] { label->setMaxLineWidth(10); }},
        {"box", [&] { label->setDimensions(100, 40); }},
        {"alignment", [&] { label->setAlignment(TextHAlignment::RIGHT); }},
    };
    int expected = 1;
    for (const Change& change : changes) {
        change.apply();
        stage.render();
        // The second frame has no change before it, so a label that rasterised on every frame
        // would overshoot the count. Five changes take it from 1 to 6.
        stage.render();
        EXPECT_EQ(label->getRenderCount(), ++expected) << change.what;
    }
}

// Block numbers count down through the same values on every block: a picture is made once per
// text and font, and a label showing a text seen before takes that picture, which looks the same.
TEST(Label, ATextDrawnBeforeIsNotRasterisedAgainAndLooksTheSame) {
    WidgetStage stage;
    Label* first = Label::createWithTTF("51", kTestFont, 20);
    first->setPosition(80, 240);
    stage.scene()->addChild(first);
    const Image fresh = stage.render();
    first->setString("50");
    stage.render();
    ASSERT_EQ(first->getRenderCount(), 2);

    first->setString("51");
    // Comparing whole frames byte by byte works because this label is alone in the scene and has
    // not moved.
    EXPECT_EQ(stage.render().rgba, fresh.rgba);
    EXPECT_EQ(first->getRenderCount(), 2);

    Label* second = Label::createWithTTF("50", kTestFont, 20);
    Label* larger = Label::createWithTTF("50", kTestFont, 30);
    second->setPosition(240, 240);
    larger->setPosition(160, 100);
    stage.scene()->addChild(second);
    stage.scene()->addChild(larger);
    const Image both = stage.render();
    // No label shows "50" at size 20 any more when this one asks for it, so the picture must
    // outlive its use by the first label. Size 30 needs a picture of its own.
    EXPECT_EQ(second->getRenderCount(), 0);
    EXPECT_EQ(larger->getRenderCount(), 1);
    // The label's centre (240, 240) in points is pixel (480, 480), the middle of this area.
    // Without this check, a count of 0 could also mean that nothing was drawn.
    EXPECT_GT(litPixels(both, 440, 450, 520, 510), 20) << "the shared picture shows";
}

// The frame captures draw the game once more through a device that passes its calls on: the
// labels must take the pictures they have on the device under it, and still be made again once
// that device lost its textures.
TEST(Label, DrawnThroughAForwardingDeviceItTakesThePictureOfTheDeviceUnderIt) {
    WidgetStage stage;
    Label* label = Label::createWithTTF("38", kTestFont, 20);
    label->setPosition(160, 240);
    stage.scene()->addChild(label);
    ForwardingDevice tap(stage.device());
    ForwardingDevice tapOnTap(tap);
    auto renderThrough = [&](RenderDevice& device) {
        device.beginFrame({0, 0, 0, 255});
        stage.director().render(device);
        device.endFrame();
        return device.readPixels();
    };

    const Image tapped = renderThrough(tap);
    EXPECT_EQ(label->getRenderCount(), 1);
    EXPECT_EQ(stage.render().rgba, tapped.rgba);
    EXPECT_EQ(renderThrough(tapOnTap).rgba, tapped.rgba);
    EXPECT_EQ(label->getRenderCount(), 1) << "one picture for the device and every tap on it";

    Label* same = Label::createWithTTF("38", kTestFont, 20);
    same->setPosition(160, 100);
    stage.scene()->addChild(same);
    renderThrough(tap);
    EXPECT_EQ(same->getRenderCount(), 0) << "a second label of the text finds it through a tap";

    // Lost with the device's textures: made again, drawn through the tap or not.
    stage.device().loseTextures();
    const Image restored = renderThrough(tap);
    EXPECT_EQ(label->getRenderCount(), 2);
    EXPECT_EQ(same->getRenderCount(), 0) << "the picture made again is shared again";
    EXPECT_EQ(stage.render().rgba, restored.rgba);
    EXPECT_EQ(label->getRenderCount(), 2);
    EXPECT_GT(litPixels(restored, 280, 440, 360, 520), 20) << "the label shows after the loss";
}

TEST(Label, DrawsItsGlyphsTintedWhereItStands) {
    WidgetStage stage;
    Label* label = Label::createWithTTF("HHHH", kTestFont, 30);
    label->setTextColor({255, 0, 0, 255});
    label->setPosition(80, 400);  // pixels: x around 160, y around 160 from the top
    stage.scene()->addChild(label);
    Image shot = stage.render();
    const Size size = label->getContentSize();
    // Points become pixels by doubling, and y is flipped because rows count from the top. A label
    // 80 x 34 points would span x from (80 - 40) * 2 = 80 to 240 and y from (80 - 17) * 2 = 126 to
    // 194.
    const int x0 = static_cast<int>((80 - size.width / 2) * 2), x1 = x0 + size.width * 2;
    const int y0 = static_cast<int>((480 - 400 - size.height / 2) * 2), y1 = y0 + size.height * 2;
    EXPECT_GT(litPixels(shot, x0, y0, x1, y1), 200);
    EXPECT_EQ(litPixels(shot, 320, 0, 640, 960), 0);  // nothing on the right half
    // One strongly red pixel is enough, since glyph edges blend into the background and would fail
    // the thresholds.
    bool red = false;
    for (int y = y0; y < y1 && !red; ++y)
        for (int x = x0; x < x1 && !red; ++x) {
            Color4B c = test::pixelAt(shot, x, y);
            red = c.r > 200 && c.g < 30 && c.b < 30;
        }
    EXPECT_TRUE(red);

    label->setVisible(false);
    EXPECT_EQ(litPixels(stage.render(), 0, 0, 640, 960), 0);
}

TEST(Label, AMissingFontLogsOnceAndDrawsNothing) {
    WidgetStage stage;
    std::vector<std::string> lines;
    Log log;
    log.setSink([&](Log::Level, const std::string& line) { lines.push_back(line); });
    services().log = &log;

    Label* a = Label::createWithTTF("lost", "fonts/Missing.ttf", 20);
    Label* b = Label::createWithTTF("also lost", "fonts/Missing.ttf", 20);
    a->setString("still lost");
    stage.scene()->addChild(a);
    stage.scene()->addChild(b);
    EXPECT_FALSE(a->hasFont());
    EXPECT_EQ(a->getContentSize(), (Size{0, 0}));
    EXPECT_EQ(litPixels(stage.render(), 0, 0, 640, 960), 0);
    // Two labels, a text change and a frame all ask for the same missing file, yet only the first
    // failure is logged.
    EXPECT_EQ(lines.size(), 1u);
    // Locals are destroyed in reverse order, so the log goes before the stage; the shared pointer
    // must be cleared while the log still exists.
    services().log = nullptr;
}

TEST(Label, ADamagedFontIsRefusedWithOneLineAndTheLoadedFontStandsIn) {
    WidgetStage stage;
    std::ifstream in(stage.assets().root() / kTestFont, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(font.size(), 1000u);
    // Returns a changed copy, so each case starts from the intact font. In a TrueType file bytes 4
    // and 5 hold the table count, and table records follow the 12 byte header. Byte 12 + 8 is the
    // high byte of the first table's offset, so 0x7f there points about two billion bytes in.
    auto withByte = [&](size_t at, char value) {
        std::string b = font;
        b[at] = value;
        return b;
    };
    // SDL_ttf opens a cut-off font and then draws blanks, so these must be caught up front.
    const struct {
        const char* what;
        std::string bytes;
        // A fragment the log line must contain, so a font refused on other grounds does not pass.
        const char* reason;
    } cases[] = {
        {"cut in half", font.substr(0, font.size() / 2), "truncated"},
        {"cut after the directory", font.substr(0, 400), "truncated"},
        {"table offset past the end", withByte(12 + 8, '\x7f'), "truncated"},
        {"no tables", withByte(4, 0).replace(5, 1, 1, '\0'), "table directory"},
        {"not a font", "hello, I am not a font", "not a TrueType"},
        {"too short", std::string("\0\1\0\0", 4), "too short"},
    };
    // Made before the damaged files are asked for, so a good font is already loaded to stand in
    // for them.
    const Label* reference = Label::createWithTTF("Score 120", kTestFont, 20);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a file name of its own, so a font remembered from an earlier case cannot
        // answer for this one.
        const std::string file = "fonts/Damaged" + std::to_string(++n) + ".ttf";
        stage.assets().write(file, c.bytes);
        std::vector<std::string> lines;
        Log log;
        log.setSink([&](Log::Level, const std::string& line) { lines.push_back(line); });
        services().log = &log;
        Label* label = Label::createWithTTF("Score 120", file, 20);
        // Only its effect on the log matters: asking for the refused file again must not add a
        // second line.
        Label::createWithTTF("Score 120", file, 20);
        // Reset before the assertion below, which leaves the test at once when it fails.
        services().log = nullptr;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_TRUE(label->hasFont());
        EXPECT_EQ(label->getContentSize(), reference->getContentSize());
    }
}

}  // namespace
}  // namespace eng
