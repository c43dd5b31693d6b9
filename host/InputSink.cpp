/*
 * Puts every input through feed(), which stamps the event with the engine's current frame, drops
 * touches that don't fit the finger state, writes the rest to the open recordings and then passes
 * them to the engine, the pause key or the ad handler. The finger state is down_ plus last_, the
 * latest point accepted. Both recordings get the same header and the same lines; only the flight
 * recording has a size limit.
 */
#include "host/InputSink.h"

#include "engine/device/RenderDevice.h"
#include "engine/runtime/Engine.h"
#include "host/PauseKey.h"

InputSink::~InputSink() = default;

bool InputSink::record(const std::string& path, const InputScript& header, std::string& error) {
    return record_.open(path, header.header(), RecordingFile::kUnlimited, error);
}

bool InputSink::keepFlightRecording(const std::string& path, const InputScript& header,
                                    long maxBytes, std::string& error) {
    return flight_.open(path, header.header(), maxBytes, error);
}

void InputSink::finishRecording() {
    record_.finish(engine_.frames());
    flight_.finish(engine_.frames());
}

void InputSink::setAds(AdAvailability ads) {
    InputEvent event;
    event.kind = InputEvent::Kind::Ads;
    event.ads = ads;
    feed(event);
}

void InputSink::cancelTouch() {
    // Recorded where the finger was, so a replay ends the touch the same way.
    if (down_)
        feed({0, InputEvent::Kind::Cancel, last_, {}});
}

// Whatever frame the caller set is replaced, so the zeros the helpers pass never reach a
// recording. The hook runs first, even for an event that is then dropped.
void InputSink::feed(const InputEvent& in) {
    if (beforeEvent_)
        beforeEvent_();
    InputEvent event = in;
    event.frame = engine_.frames();
    switch (event.kind) {
        case InputEvent::Kind::Down:
            // A dropped touch returns before the recording step, so it leaves no line and last_
            // keeps the first finger's point.
            if (down_)
                return;
            down_ = true;
            break;
        case InputEvent::Kind::Move:
        case InputEvent::Kind::Up:
        case InputEvent::Kind::Cancel:
            if (!down_)
                return;
            if (event.kind != InputEvent::Kind::Move)
                down_ = false;
            break;
        // The nested feed() writes its cancel line and clears down_ before the background line is
        // written, so a replay meets the two in that order.
        case InputEvent::Kind::Background:
            // The game must not be left holding a touch it will never see end.
            cancelTouch();
            break;
        case InputEvent::Kind::Key:
        case InputEvent::Kind::Foreground:
        case InputEvent::Kind::ContextLost:
        case InputEvent::Kind::Reward:
        case InputEvent::Kind::Ads:
            break;
    }
    // Cancel is left out because it moves no finger: last_ stays at the last down, move or up.
    const bool touch = event.kind == InputEvent::Kind::Down ||
                       event.kind == InputEvent::Kind::Move || event.kind == InputEvent::Kind::Up;
    if (touch)
        last_ = event.point;
    if (recording()) {
        const std::string line = InputScript::line(event);
        record_.write(event.frame, line);
        flight_.write(event.frame, line);
    }
    switch (event.kind) {
        case InputEvent::Kind::Down:
            engine_.touchDown(0, event.point);
            break;
        case InputEvent::Kind::Move:
            engine_.touchMove(0, event.point);
            break;
        case InputEvent::Kind::Up:
            engine_.touchUp(0, event.point);
            break;
        case InputEvent::Kind::Cancel:
            engine_.touchCancel(0);
            break;
        // The key is already recorded here even if an overlay swallows it; a replay makes the same
        // check again.
        case InputEvent::Kind::Key:
            // An ad shown over the game keeps the keys from it, as it keeps the touches.
            if (!engine_.overlay())
                pressPauseKey();
            break;
        case InputEvent::Kind::Background:
            engine_.enterBackground();
            break;
        case InputEvent::Kind::Foreground:
            engine_.enterForeground();
            break;
        case InputEvent::Kind::ContextLost:
            engine_.device().loseTextures();
            break;
        case InputEvent::Kind::Reward:
        case InputEvent::Kind::Ads:
            if (adEvent_)
                adEvent_(event);
            break;
    }
}
