// The input-script reader on any bytes, with a write-back check: what it accepts is written out
// again with the writer the recorder uses and must read back to the same run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "host/InputScript.h"

namespace {

// Coordinates are compared exactly, with no tolerance, so the writer must print enough digits for
// each number to read back unchanged.
bool sameEvent(const InputEvent& a, const InputEvent& b) {
    return a.frame == b.frame && a.kind == b.kind && a.point.x == b.point.x &&
           a.point.y == b.point.y && a.key == b.key && a.rewardKind == b.rewardKind &&
           a.rewardResult == b.rewardResult && a.ads == b.ads;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!InputScript::parse(text, script, error)) {
        // rfind from position 0 can match only at the very start, so this is a prefix test: "line
        // " further into the message does not pass.
        fuzz::require(error.rfind("line ", 0) == 0, "a refusal names its line");
        return 0;
    }
    fuzz::require(script.endFrame >= 0 && script.endFrame <= InputScript::kMaxFrame + 1,
                  "the run's length is bounded");

    // The text is rebuilt from the parsed values, not copied from the input, so only the values
    // have to survive, not the input's spelling.
    std::string written = script.header();
    for (const InputEvent& event : script.events) written += InputScript::line(event);
    written += InputScript::endLine(script.endFrame);
    InputScript again;
    fuzz::require(InputScript::parse(written, again, error), "a written script reads back");
    fuzz::require(again.seed == script.seed && again.visible.width == script.visible.width &&
                      again.visible.height == script.visible.height,
                  "the header reads back");
    fuzz::require(again.saved == script.saved, "the saved progress reads back");
    fuzz::require(again.endFrame == script.endFrame, "the run's length reads back");
    // The sizes must agree before the loop, which indexes both lists by the first one's length;
    // require aborts on a difference, so no index runs past the end.
    fuzz::require(again.events.size() == script.events.size(), "every event reads back");
    for (size_t i = 0; i < script.events.size(); ++i)
        fuzz::require(sameEvent(again.events[i], script.events[i]), "each event reads back");
    return 0;
}
