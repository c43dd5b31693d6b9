#pragma once
// The plain-text input recording of a run, written by --record and read by --replay:
//
//     tessavil-input 1          format name and version
//     seed 5                    the game's random seed
//     visible 320 569           visible size in design points
//     saved i bestScore 120     optional: the saved progress the run started from, one key a
//     saved b monster_1 1       line (i = integer, b = boolean 0/1); absent keys start unset
//     120 down 160 200          then one event per line: frame, kind, design point
//     121 move 161.5 210
//     125 up 161.5 210
//     126 cancel 161.5 210      the touch was taken away (the app went to the background while
//                               the finger was down): it ends without a release; only while a
//                               finger is down
//     300 key escape            (a key has a name instead of a point)
//     420 background            the app lost the foreground (the window its focus)
//     420 foreground            and got it back
//     500 contextlost           the app's GL context was lost (as a phone's may be in the
//                               background): every texture is thrown away and made again
//     430 reward 3 1            what the app's Java side does with jniRewardResult(3, 1): any
//                               two whole numbers (32-bit), queued as a result from the
//                               app's own thread is
//     440 ads none              ad availability for the requests that follow: on, none or
//                               never-ends (the ad shows and never reports)
//     900 end                   optional, last: the recorded run stopped before this frame
//
// Frames count from 0 (the first frame the program runs), never go down and go no higher than
// kMaxFrame; an event is fed just before its frame runs, in file order. Blank lines and lines
// starting with '#' are ignored. In the background no frame runs, so every event from a
// "background" up to its "foreground" carries the frame the background began on; a run that
// ends in the background ends at that frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/services/AdAvailability.h"

struct InputEvent {
    enum class Kind {
        Down,
        Move,
        Up,
        Cancel,
        Key,
        Background,
        Foreground,
        ContextLost,
        Reward,
        Ads
    };
    long frame = 0;
    Kind kind = Kind::Down;
    eng::Vec2 point;
    /// The key's name for Kind::Key ("escape").
    std::string key;
    /// For Kind::Reward: the arguments of jniRewardResult.
    int32_t rewardKind = 0;
    int32_t rewardResult = 0;
    /// For Kind::Ads: what the requests that follow get.
    AdAvailability ads = AdAvailability::On;
};

struct InputScript {
    static constexpr int kVersion = 1;
    /// The highest frame number a script may name: 10^8 frames, about 19 days of game time, so
    /// every sum of frame numbers the program makes stays far inside a long.
    static constexpr long kMaxFrame = 100'000'000;
    /// The largest script file read, in bytes: a finger moving on every frame for a day records
    /// about 125 MB, and days of real play, mostly taps and short aims, far less.
    static constexpr size_t kMaxBytes = size_t{128} << 20;
    uint32_t seed = 0;
    eng::Size visible;
    /// Line of the "visible" header, for messages about it.
    int visibleLine = 0;
    /// The saved progress the run started from.
    std::vector<std::pair<std::string, std::variant<int32_t, bool>>> saved;
    std::vector<InputEvent> events;
    /// Frames the run lasts: the "end" line, or up to and including the last event's frame (up
    /// to that frame only, when the run ends in the background).
    long endFrame = 0;

    /// Parses `text`; on failure returns false and sets `error` to "line N: what is wrong".
    static bool parse(const std::string& text, InputScript& out, std::string& error);
    /// The header lines (with a trailing newline).
    std::string header() const;
    /// One event line (with a trailing newline).
    static std::string line(const InputEvent& event);
    /// The word of an ads line ("on", "none", "never-ends").
    static const char* adsWord(AdAvailability ads);
    /// The closing line of a run that stopped before `frame`.
    static std::string endLine(long frame);
};
