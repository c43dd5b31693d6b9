#include "host/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <sstream>

#include "engine/base/NumberText.h"

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

template <class T>
bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = eng::fromChars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool coordinate(const std::string& text, float& out) {
    return number(text, out) && std::isfinite(out);
}

// Shortest text that reads back as the same float, so a recording replays bit for bit.
std::string formatFloat(float value) {
    return eng::shortestText(value);
}

}  // namespace

namespace {

using Words = std::vector<std::string>;

// Reads a script one line at a time, keeping what the earlier lines said. Every step returns
// why its line is refused, or nothing when it is taken.
class ScriptReader {
  public:
    explicit ScriptReader(InputScript& out) : out_(out) {}

    // The words of line `lineNo`, neither blank nor a comment.
    std::string read(const Words& w, int lineNo) {
        if (headerLines_ < 3)
            return header(w, lineNo);
        if (w[0] == "saved")
            return saved(w);
        if (ended_)
            return "nothing may follow the 'end' line";
        return event(w);
    }

    // After the last line: a header line still missing, or nothing once the end frame is set.
    std::string finish() {
        if (headerLines_ < 3) {
            return headerLines_ == 0   ? "the file is empty: expected the header"
                   : headerLines_ == 1 ? "expected 'seed N'"
                                       : "expected 'visible W H'";
        }
        if (!ended_) {
            out_.endFrame = out_.events.empty()     ? 0
                            : backgroundFrame_ >= 0 ? backgroundFrame_
                                                    : out_.events.back().frame + 1;
        }
        return {};
    }

  private:
    // The three header lines, in order: the format, the seed, the visible size.
    std::string header(const Words& w, int lineNo) {
        ++headerLines_;
        if (headerLines_ == 1) {
            int version = 0;
            if (w.size() != 2 || w[0] != "tessavil-input") {
                return "expected the header 'tessavil-input " +
                       std::to_string(InputScript::kVersion) + "'";
            }
            if (!number(w[1], version) || version != InputScript::kVersion) {
                return "unknown format version '" + w[1] + "' (this program reads " +
                       std::to_string(InputScript::kVersion) + ")";
            }
            return {};
        }
        if (headerLines_ == 2) {
            if (w.size() != 2 || w[0] != "seed" || !number(w[1], out_.seed))
                return "expected 'seed N' with N from 0 to 4294967295";
            return {};
        }
        float width = 0, height = 0;
        if (w.size() != 3 || w[0] != "visible" || !coordinate(w[1], width) ||
            !coordinate(w[2], height) || width <= 0 || height <= 0) {
            return "expected 'visible W H' with a positive width and height";
        }
        out_.visible = eng::Size(width, height);
        out_.visibleLine = lineNo;
        return {};
    }

    // A "saved" line: one value of the progress the run starts from.
    std::string saved(const Words& w) {
        if (!out_.events.empty())
            return "'saved' lines belong before the first event";
        if (w.size() > 2 && std::any_of(out_.saved.begin(), out_.saved.end(),
                                        [&](const auto& entry) { return entry.first == w[2]; }))
            return "the key '" + w[2] + "' is saved on an earlier line already";
        int32_t amount = 0;
        if (w.size() == 4 && w[1] == "i" && number(w[3], amount)) {
            out_.saved.emplace_back(w[2], amount);
        } else if (w.size() == 4 && w[1] == "b" && (w[3] == "0" || w[3] == "1")) {
            out_.saved.emplace_back(w[2], w[3] == "1");
        } else {
            return "expected 'saved i KEY NUMBER' or 'saved b KEY 0|1'";
        }
        return {};
    }

    // An event line: its frame, then the end of the run or one event of its kind.
    std::string event(const Words& w) {
        InputEvent event;
        if (std::string why = frame(w[0], event.frame); !why.empty())
            return why;
        if (w.size() < 2)
            return "expected an event kind after the frame number";
        if (backgroundFrame_ >= 0 && event.frame != backgroundFrame_) {
            return "no frame runs in the background: expected frame " +
                   std::to_string(backgroundFrame_) + " up to the 'foreground'";
        }
        if (w[1] == "end")
            return end(w, event.frame);
        std::string why = kind(w, event);
        if (why.empty())
            out_.events.push_back(event);
        return why;
    }

    // The frame number that starts an event line: in range, and not before the last event's.
    std::string frame(const std::string& word, long& frame) const {
        if (word.find_first_not_of("0123456789") == std::string::npos &&
            (!number(word, frame) || frame > InputScript::kMaxFrame)) {
            return "frame " + word + " is beyond the last frame a script may name (" +
                   std::to_string(InputScript::kMaxFrame) + ")";
        }
        if (!number(word, frame) || frame < 0)
            return "expected a frame number, found '" + word + "'";
        if (!out_.events.empty() && frame < out_.events.back().frame) {
            return "frame " + word + " comes after frame " +
                   std::to_string(out_.events.back().frame);
        }
        return {};
    }

    // "F end": the run lasts up to frame F.
    std::string end(const Words& w, long frame) {
        if (w.size() != 2)
            return "expected 'F end'";
        if (!out_.events.empty() && frame <= out_.events.back().frame && backgroundFrame_ < 0)
            return "the run cannot end before its last event's frame";
        out_.endFrame = frame;
        ended_ = true;
        return {};
    }

    // The event named by the line's second word, with its arguments.
    std::string kind(const Words& w, InputEvent& event) {
        const std::string& kind = w[1];
        if (kind == "key") {
            if (w.size() != 3 || w[2] != "escape")
                return "expected 'key escape'";
            event.kind = InputEvent::Kind::Key;
            event.key = w[2];
            return {};
        }
        if (kind == "background" || kind == "foreground")
            return lifecycle(w, event);
        if (kind == "contextlost") {
            if (w.size() != 2)
                return "expected 'F contextlost'";
            event.kind = InputEvent::Kind::ContextLost;
            return {};
        }
        if (kind == "down" || kind == "move" || kind == "up" || kind == "cancel")
            return touch(w, event);
        if (kind == "reward")
            return reward(w, event);
        if (kind == "ads")
            return ads(w, event);
        return "unknown event kind '" + kind +
               "' (down, move, up, cancel, key, background, foreground, contextlost, reward, "
               "ads or end)";
    }

    // The app going to the background, or coming back; the two alternate.
    std::string lifecycle(const Words& w, InputEvent& event) {
        const bool background = w[1] == "background";
        if (w.size() != 2)
            return "expected 'F " + w[1] + "'";
        if (background == (backgroundFrame_ >= 0)) {
            return background ? "already in the background"
                              : "'foreground' without a 'background' before it";
        }
        event.kind = background ? InputEvent::Kind::Background : InputEvent::Kind::Foreground;
        backgroundFrame_ = background ? event.frame : -1;
        return {};
    }

    // A finger going down, moving, lifting or taken away, at a point.
    std::string touch(const Words& w, InputEvent& event) {
        const std::string& kind = w[1];
        event.kind = kind == "down"   ? InputEvent::Kind::Down
                     : kind == "move" ? InputEvent::Kind::Move
                     : kind == "up"   ? InputEvent::Kind::Up
                                      : InputEvent::Kind::Cancel;
        if (w.size() != 4 || !coordinate(w[2], event.point.x) || !coordinate(w[3], event.point.y)) {
            return "expected '" + kind + " X Y' with two numbers";
        }
        // Only a held touch can be taken away; the program never writes one otherwise.
        if (event.kind == InputEvent::Kind::Cancel && !fingerDown_)
            return "'cancel' with no finger down";
        if (event.kind != InputEvent::Kind::Move)
            fingerDown_ = event.kind == InputEvent::Kind::Down;
        return {};
    }

    // A rewarded ad's result, as the two numbers jniRewardResult takes.
    static std::string reward(const Words& w, InputEvent& event) {
        event.kind = InputEvent::Kind::Reward;
        if (w.size() != 4 || !number(w[2], event.rewardKind) || !number(w[3], event.rewardResult)) {
            return "expected 'reward KIND RESULT' with two whole numbers from " +
                   std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
                   std::to_string(std::numeric_limits<int32_t>::max());
        }
        return {};
    }

    // What the ad requests that follow get.
    static std::string ads(const Words& w, InputEvent& event) {
        event.kind = InputEvent::Kind::Ads;
        const AdAvailability all[] = {AdAvailability::On, AdAvailability::None,
                                      AdAvailability::NeverEnds};
        const auto* found =
            w.size() == 3
                ? std::find_if(std::begin(all), std::end(all),
                               [&](AdAvailability a) { return w[2] == InputScript::adsWord(a); })
                : std::end(all);
        if (found == std::end(all))
            return "expected 'ads on', 'ads none' or 'ads never-ends'";
        event.ads = *found;
        return {};
    }

    InputScript& out_;
    // Header lines read so far, of three.
    int headerLines_ = 0;
    bool ended_ = false;
    // The frame the app went to the background on, or -1 in the foreground.
    long backgroundFrame_ = -1;
    // A down not yet ended by an up or a cancel.
    bool fingerDown_ = false;
};

}  // namespace

bool InputScript::parse(const std::string& text, InputScript& out, std::string& error) {
    out = InputScript{};
    ScriptReader reader(out);
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const Words w = words(raw);
        if (w.empty() || w[0][0] == '#')
            continue;
        if (std::string why = reader.read(w, lineNo); !why.empty()) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
    }
    // A missing header line is missing on the line after the last.
    if (std::string why = reader.finish(); !why.empty()) {
        error = "line " + std::to_string(lineNo + 1) + ": " + why;
        return false;
    }
    return true;
}

const char* InputScript::adsWord(AdAvailability ads) {
    switch (ads) {
        case AdAvailability::None:
            return "none";
        case AdAvailability::NeverEnds:
            return "never-ends";
        case AdAvailability::On:
            break;
    }
    return "on";
}

std::string InputScript::endLine(long frame) {
    return std::to_string(frame) + " end\n";
}

std::string InputScript::header() const {
    std::string out = "tessavil-input " + std::to_string(kVersion) + "\nseed " +
                      std::to_string(seed) + "\nvisible " + formatFloat(visible.width) + " " +
                      formatFloat(visible.height) + "\n";
    for (const auto& [key, value] : saved) {
        // The game's keys are single words; anything else could not be read back.
        if (key.find_first_of(" \t") != std::string::npos)
            continue;
        if (const auto* number = std::get_if<int32_t>(&value)) {
            out += "saved i " + key + " " + std::to_string(*number) + "\n";
        } else {
            out += "saved b " + key + (std::get<bool>(value) ? " 1\n" : " 0\n");
        }
    }
    return out;
}

std::string InputScript::line(const InputEvent& event) {
    std::string out = std::to_string(event.frame) + " ";
    switch (event.kind) {
        case InputEvent::Kind::Down:
            out += "down";
            break;
        case InputEvent::Kind::Move:
            out += "move";
            break;
        case InputEvent::Kind::Up:
            out += "up";
            break;
        case InputEvent::Kind::Cancel:
            out += "cancel";
            break;
        case InputEvent::Kind::Key:
            return out + "key " + event.key + "\n";
        case InputEvent::Kind::Background:
            return out + "background\n";
        case InputEvent::Kind::Foreground:
            return out + "foreground\n";
        case InputEvent::Kind::ContextLost:
            return out + "contextlost\n";
        case InputEvent::Kind::Reward:
            return out + "reward " + std::to_string(event.rewardKind) + " " +
                   std::to_string(event.rewardResult) + "\n";
        case InputEvent::Kind::Ads:
            return out + "ads " + adsWord(event.ads) + "\n";
    }
    return out + " " + formatFloat(event.point.x) + " " + formatFloat(event.point.y) + "\n";
}
