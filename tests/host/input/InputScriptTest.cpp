// The input recording format: what a person may write by hand, and what is refused with the line.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "host/InputScript.h"

namespace {

// Feeds recording text to the parser and checks the script that comes out, or the message when the
// text is refused. The accepted side covers a hand-written file, a round trip through the writer,
// the highest frame number and runs that end in the background. The refused side is a table of
// texts, each with the start of its message. Most texts put their own lines after this shared
// header.
const char* kHeader = "tessavil-input 1\nseed 5\nvisible 320 569\n";

TEST(InputScriptTest, ReadsAHandWrittenScript) {
    // Mixes what a file typed by hand may hold: a comment above the header, a blank line,
    // fractional coordinates and one line that ends in CR LF.
    const std::string text = std::string("# tap play, then aim and release\n") + kHeader +
                             "saved i bestScore 120\nsaved b showTutorial 1\n\n"
                             "120 down 160 300\n120 up 160 300\n300 down 100 200\n"
                             "305 move 101.5 210.25\n310 up 101.5 210.25\r\n400 key escape\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse(text, script, error)) << error;
    EXPECT_EQ(script.seed, 5u);
    EXPECT_EQ(script.visible, eng::Size(320, 569));
    // The size is asserted, not just expected, because the indexing below would run past the end
    // of a shorter vector.
    ASSERT_EQ(script.saved.size(), 2u);
    EXPECT_EQ(script.saved[0].first, "bestScore");
    // std::get throws when the variant holds another type, so this also checks that an 'i' line
    // gives an int32_t and, below, a 'b' line a bool.
    EXPECT_EQ(std::get<int32_t>(script.saved[0].second), 120);
    EXPECT_TRUE(std::get<bool>(script.saved[1].second));
    ASSERT_EQ(script.events.size(), 6u);
    EXPECT_EQ(script.events[0].frame, 120);
    EXPECT_EQ(script.events[1].kind, InputEvent::Kind::Up);
    EXPECT_EQ(script.events[3].point, eng::Vec2(101.5f, 210.25f));
    EXPECT_EQ(script.events[5].kind, InputEvent::Kind::Key);
    EXPECT_EQ(script.events[5].key, "escape");
    // Without an end line the run lasts up to and including the last event's frame.
    EXPECT_EQ(script.endFrame, 401);
}

TEST(InputScriptTest, WrittenLinesReadBackExactly) {
    InputScript script;
    // Above the largest signed 32-bit number, 2147483647, so a seed read as a signed int would not
    // come back.
    script.seed = 4000000000u;
    script.visible = eng::Size(320, 569);
    script.saved.emplace_back("currentCoin", int32_t{-7});
    script.saved.emplace_back("monster_1", true);
    std::string text = script.header();
    // Values such as 0.1f and a third have no short exact decimal form; a float can need nine
    // significant digits to read back unchanged. Several events share a frame, and their order
    // must survive. The cancel on frame 8 comes after a down, as the parser refuses it with no
    // finger held.
    const InputEvent events[] = {
        {0, InputEvent::Kind::Down, {0.1f, 1.0f / 3.0f}, {}},
        {7, InputEvent::Kind::Move, {123.456f, 400.f}, {}},
        {7, InputEvent::Kind::Up, {319.99998f, 1e-7f}, {}},
        {8, InputEvent::Kind::Down, {2.f, 3.f}, {}},
        {8, InputEvent::Kind::Cancel, {0.3f, 568.75f}, {}},
        {9, InputEvent::Kind::Key, {}, "escape"},
        {12, InputEvent::Kind::Background, {}, {}},
        {12, InputEvent::Kind::Foreground, {}, {}},
    };
    for (const InputEvent& e : events) text += InputScript::line(e);
    // The Java side's lines: any two 32-bit numbers, and each way the ads can go.
    text +=
        "12 reward -2147483648 2147483647\n13 reward 3 1\n13 ads never-ends\n"
        "13 ads none\n14 ads on\n";
    text += InputScript::line({14, InputEvent::Kind::ContextLost, {}, {}});
    InputScript back;
    std::string error;
    ASSERT_TRUE(InputScript::parse(text, back, error)) << error;
    EXPECT_EQ(back.seed, script.seed);
    EXPECT_EQ(back.saved, script.saved);
    // Eight events from the array, five typed lines and the lost context make 14. The typed ones
    // therefore sit at indices 8 to 12.
    ASSERT_EQ(back.events.size(), std::size(events) + 6);
    EXPECT_EQ(back.events.back().kind, InputEvent::Kind::ContextLost);
    EXPECT_EQ(back.events[8].kind, InputEvent::Kind::Reward);
    EXPECT_EQ(back.events[8].rewardKind, INT32_MIN);
    EXPECT_EQ(back.events[8].rewardResult, INT32_MAX);
    EXPECT_EQ(back.events[10].ads, AdAvailability::NeverEnds);
    EXPECT_EQ(back.events[11].ads, AdAvailability::None);
    EXPECT_EQ(back.events[12].ads, AdAvailability::On);
    // Writing out what was read must give the first text again, character for character. That
    // holds the typed reward and ads lines to the form line() writes.
    std::string again = script.header();
    for (const InputEvent& e : back.events) again += InputScript::line(e);
    EXPECT_EQ(again, text);
    for (size_t i = 0; i < std::size(events); ++i) {
        EXPECT_EQ(back.events[i].frame, events[i].frame);
        EXPECT_EQ(back.events[i].kind, events[i].kind);
        // Bit for bit: a replay must feed the very same floats.
        EXPECT_EQ(back.events[i].point, events[i].point);
    }
}

TEST(InputScriptTest, TheLastFrameAScriptMayNameIsAccepted) {
    InputScript script;
    std::string error;
    // 100000000 is kMaxFrame itself; the table of refusals below has 100000001.
    ASSERT_TRUE(InputScript::parse(std::string(kHeader) + "100000000 down 1 1\n", script, error))
        << error;
    EXPECT_EQ(script.events.back().frame, InputScript::kMaxFrame);
    EXPECT_EQ(script.endFrame, InputScript::kMaxFrame + 1);
    // Parses into the script used above, so the earlier end frame must be replaced. An 'end' line
    // names the end frame directly: 100000000 stays 100000000, while an event on that frame gave
    // one more.
    ASSERT_TRUE(
        InputScript::parse(std::string(kHeader) + "7 up 1 1\n100000000 end\n", script, error))
        << error;
    EXPECT_EQ(script.endFrame, InputScript::kMaxFrame);
}

TEST(InputScriptTest, TheBackgroundHoldsItsFrameAndARunMayEndThere) {
    struct Case {
        // A std::string, because kHeader is a plain pointer and two pointers cannot be added.
        std::string events;
        // One past the last event's frame when the run ends in the foreground, so an event on 30
        // gives 31. An 'end' line gives its own number, as 25 does.
        long endFrame;
    };
    const Case cases[] = {
        {"5 down 1 1\n20 background\n20 up 1 1\n20 foreground\n30 down 2 2\n", 31},
        // Nothing ran after the app left: the run ends at the frame it left on.
        {"5 down 1 1\n20 background\n", 20},
        {"20 background\n20 end\n", 20},
        {"20 background\n20 foreground\n25 end\n", 25},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(InputScript::parse(kHeader + c.events, script, error)) << error;
        EXPECT_EQ(script.endFrame, c.endFrame) << c.events;
    }
}

TEST(InputScriptTest, RefusesMalformedLinesNamingTheLine) {
    struct Case {
        std::string text;
        // Only the start of the message, so a case may stop before the wording that does not
        // matter to it.
        std::string error;
    };
    const std::string h = kHeader;
    const Case cases[] = {
        {"", "line 1: the file is empty"},
        {"tessavil-input 2\nseed 1\nvisible 320 480\n", "line 1: unknown format version '2'"},
        {"replay 1\n", "line 1: expected the header"},
        {"tessavil-input 1\nseed -4\n", "line 2: expected 'seed N'"},
        {"tessavil-input 1\nseed 1\n", "line 3: expected 'visible W H'"},
        {"tessavil-input 1\nseed 1\nvisible 320 0\n", "line 3: expected 'visible W H'"},
        {h + "10 down 1 2\n9 up 1 2\n", "line 5: frame 9 comes after frame 10"},
        {h + "10 jump 1 2\n", "line 4: unknown event kind 'jump'"},
        {h + "10 down 1\n", "line 4: expected 'down X Y'"},
        {h + "10 move 1 nan\n", "line 4: expected 'move X Y'"},
        {h + "ten down 1 2\n", "line 4: expected a frame number"},
        {h + "10 key space\n", "line 4: expected 'key escape'"},
        {h + "10\n", "line 4: expected an event kind after the frame number"},
        {h + "10 end now\n", "line 4: expected 'F end'"},
        // Only a held touch can be cancelled: before any down, and after its up.
        {h + "10 cancel 1 2\n", "line 4: 'cancel' with no finger down"},
        {h + "10 down 1 2\n11 up 1 2\n11 cancel 1 2\n", "line 6: 'cancel' with no finger down"},
        {h + "10 down 1 2\n11 cancel 1 2\n12 cancel 1 2\n", "line 6: 'cancel' with no finger"},
        {h + "10 down 1 2\n11 cancel 1\n", "line 5: expected 'cancel X Y'"},
        {h + "10 down 1 2\nsaved i x 1\n", "line 5: 'saved' lines belong before"},
        {h + "saved b flag 2\n", "line 4: expected 'saved i KEY NUMBER'"},
        // One value a key: a second would silently win, even of the other type.
        {h + "saved i bestScore 1\nsaved b bestScore 1\n", "line 5: the key 'bestScore' is"},
        {h + "10 down 1 2\n10 end\n", "line 5: the run cannot end before"},
        {h + "20 end\n21 up 1 2\n", "line 5: nothing may follow the 'end' line"},
        // Frame numbers stop at 10^8, so that no sum of them can overflow.
        {h + "9223372036854775807 down 1 1\n", "line 4: frame 9223372036854775807 is beyond"},
        {h + "99999999999999999999 down 1 1\n", "line 4: frame 99999999999999999999 is beyond"},
        {h + "100000001 down 1 1\n", "line 4: frame 100000001 is beyond the last frame"},
        {h + "5 down 1 1\n100000001 end\n", "line 5: frame 100000001 is beyond"},
        {h + "-3 down 1 1\n", "line 4: expected a frame number"},
        // No frame runs in the background, so nothing there can name a later one.
        {h + "10 background\n10 up 1 1\n11 foreground\n", "line 6: no frame runs in the"},
        {h + "10 background\n12 end\n", "line 5: no frame runs in the background"},
        {h + "10 background\n10 background\n", "line 5: already in the background"},
        {h + "10 foreground\n", "line 4: 'foreground' without a 'background'"},
        {h + "10 background now\n", "line 4: expected 'F background'"},
        {h + "10 contextlost 1 1\n", "line 4: expected 'F contextlost'"},
        {h + "10 reward 3\n", "line 4: expected 'reward KIND RESULT' with two whole numbers"},
        {h + "10 reward 3 1.5\n", "line 4: expected 'reward KIND RESULT'"},
        {h + "10 reward three 1\n", "line 4: expected 'reward KIND RESULT'"},
        {h + "10 reward 2147483648 1\n", "line 4: expected 'reward KIND RESULT'"},
        {h + "10 reward 1 -2147483649\n", "line 4: expected 'reward KIND RESULT'"},
        {h + "10 ads off\n", "line 4: expected 'ads on', 'ads none' or 'ads never-ends'"},
        {h + "10 ads\n", "line 4: expected 'ads on'"},
        {h + "10 ads on now\n", "line 4: expected 'ads on'"},
    };
    for (const Case& c : cases) {
        // New for each case, so a message left by the case before cannot satisfy this one.
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, script, error)) << c.text;
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error << "\nfor: " << c.text;
    }
}

}  // namespace
