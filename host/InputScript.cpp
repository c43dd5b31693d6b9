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

bool InputScript::parse(const std::string& text, InputScript& out, std::string& error) {
    out = InputScript{};
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    int headerLines = 0;
    bool ended = false;
    // The frame the app went to the background on, or -1 in the foreground.
    long backgroundFrame = -1;
    // A down not yet ended by an up or a cancel.
    bool fingerDown = false;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const auto w = words(raw);
        if (w.empty() || w[0][0] == '#')
            continue;
        if (headerLines == 0) {
            int version = 0;
            if (w.size() != 2 || w[0] != "tessavil-input") {
                return fail("expected the header 'tessavil-input " + std::to_string(kVersion) +
                            "'");
            }
            if (!number(w[1], version) || version != kVersion) {
                return fail("unknown format version '" + w[1] + "' (this program reads " +
                            std::to_string(kVersion) + ")");
            }
            ++headerLines;
            continue;
        }
        if (headerLines == 1) {
            if (w.size() != 2 || w[0] != "seed" || !number(w[1], out.seed)) {
                return fail("expected 'seed N' with N from 0 to 4294967295");
            }
            ++headerLines;
            continue;
        }
        if (headerLines == 2) {
            float width = 0, height = 0;
            if (w.size() != 3 || w[0] != "visible" || !coordinate(w[1], width) ||
                !coordinate(w[2], height) || width <= 0 || height <= 0) {
                return fail("expected 'visible W H' with a positive width and height");
            }
            out.visible = eng::Size(width, height);
            out.visibleLine = lineNo;
            ++headerLines;
            continue;
        }
        if (w[0] == "saved") {
            if (!out.events.empty())
                return fail("'saved' lines belong before the first event");
            if (w.size() > 2 && std::any_of(out.saved.begin(), out.saved.end(),
                                            [&](const auto& entry) { return entry.first == w[2]; }))
                return fail("the key '" + w[2] + "' is saved on an earlier line already");
            int32_t amount = 0;
            if (w.size() == 4 && w[1] == "i" && number(w[3], amount)) {
                out.saved.emplace_back(w[2], amount);
            } else if (w.size() == 4 && w[1] == "b" && (w[3] == "0" || w[3] == "1")) {
                out.saved.emplace_back(w[2], w[3] == "1");
            } else {
                return fail("expected 'saved i KEY NUMBER' or 'saved b KEY 0|1'");
            }
            continue;
        }
        if (ended)
            return fail("nothing may follow the 'end' line");
        InputEvent event;
        if (w[0].find_first_not_of("0123456789") == std::string::npos &&
            (!number(w[0], event.frame) || event.frame > kMaxFrame)) {
            return fail("frame " + w[0] + " is beyond the last frame a script may name (" +
                        std::to_string(kMaxFrame) + ")");
        }
        if (!number(w[0], event.frame) || event.frame < 0) {
            return fail("expected a frame number, found '" + w[0] + "'");
        }
        if (!out.events.empty() && event.frame < out.events.back().frame) {
            return fail("frame " + w[0] + " comes after frame " +
                        std::to_string(out.events.back().frame));
        }
        if (w.size() < 2)
            return fail("expected an event kind after the frame number");
        const std::string& kind = w[1];
        if (backgroundFrame >= 0 && event.frame != backgroundFrame) {
            return fail("no frame runs in the background: expected frame " +
                        std::to_string(backgroundFrame) + " up to the 'foreground'");
        }
        if (kind == "end") {
            if (w.size() != 2)
                return fail("expected 'F end'");
            if (!out.events.empty() && event.frame <= out.events.back().frame &&
                backgroundFrame < 0) {
                return fail("the run cannot end before its last event's frame");
            }
            out.endFrame = event.frame;
            ended = true;
            continue;
        }
        if (kind == "key") {
            if (w.size() != 3 || w[2] != "escape")
                return fail("expected 'key escape'");
            event.kind = InputEvent::Kind::Key;
            event.key = w[2];
        } else if (kind == "background" || kind == "foreground") {
            const bool background = kind == "background";
            if (w.size() != 2)
                return fail("expected 'F " + kind + "'");
            if (background == (backgroundFrame >= 0)) {
                return fail(background ? "already in the background"
                                       : "'foreground' without a 'background' before it");
            }
            event.kind = background ? InputEvent::Kind::Background : InputEvent::Kind::Foreground;
            backgroundFrame = background ? event.frame : -1;
        } else if (kind == "contextlost") {
            if (w.size() != 2)
                return fail("expected 'F contextlost'");
            event.kind = InputEvent::Kind::ContextLost;
        } else if (kind == "down" || kind == "move" || kind == "up" || kind == "cancel") {
            event.kind = kind == "down"   ? InputEvent::Kind::Down
                         : kind == "move" ? InputEvent::Kind::Move
                         : kind == "up"   ? InputEvent::Kind::Up
                                          : InputEvent::Kind::Cancel;
            if (w.size() != 4 || !coordinate(w[2], event.point.x) ||
                !coordinate(w[3], event.point.y)) {
                return fail("expected '" + kind + " X Y' with two numbers");
            }
            // Only a held touch can be taken away; the program never writes one otherwise.
            if (event.kind == InputEvent::Kind::Cancel && !fingerDown)
                return fail("'cancel' with no finger down");
            if (event.kind != InputEvent::Kind::Move)
                fingerDown = event.kind == InputEvent::Kind::Down;
        } else if (kind == "reward") {
            event.kind = InputEvent::Kind::Reward;
            if (w.size() != 4 || !number(w[2], event.rewardKind) ||
                !number(w[3], event.rewardResult)) {
                return fail("expected 'reward KIND RESULT' with two whole numbers from " +
                            std::to_string(std::numeric_limits<int32_t>::min()) + " to " +
                            std::to_string(std::numeric_limits<int32_t>::max()));
            }
        } else if (kind == "ads") {
            event.kind = InputEvent::Kind::Ads;
            const AdAvailability all[] = {AdAvailability::On, AdAvailability::None,
                                          AdAvailability::NeverEnds};
            const auto* found =
                w.size() == 3 ? std::find_if(std::begin(all), std::end(all),
                                             [&](AdAvailability a) { return w[2] == adsWord(a); })
                              : std::end(all);
            if (found == std::end(all))
                return fail("expected 'ads on', 'ads none' or 'ads never-ends'");
            event.ads = *found;
        } else {
            return fail("unknown event kind '" + kind +
                        "' (down, move, up, cancel, key, background, foreground, contextlost, "
                        "reward, ads or end)");
        }
        out.events.push_back(event);
    }
    if (headerLines < 3) {
        ++lineNo;
        return fail(headerLines == 0   ? "the file is empty: expected the header"
                    : headerLines == 1 ? "expected 'seed N'"
                                       : "expected 'visible W H'");
    }
    if (!ended) {
        out.endFrame = out.events.empty()     ? 0
                       : backgroundFrame >= 0 ? backgroundFrame
                                              : out.events.back().frame + 1;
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
