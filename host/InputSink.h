#pragma once
// The one path every input of the program takes (the window, the bot and a replay): it feeds the
// engine and, when recording, writes each event with the frame it belongs to. The program is
// played with one finger: a second touch while one is down is ignored, so a recording always
// reproduces what the game saw.

#include <functional>
#include <string>

#include "host/InputScript.h"
#include "host/RecordingFile.h"

namespace eng {
class Engine;
}

class InputSink {
  public:
    explicit InputSink(eng::Engine& engine) : engine_(engine) {}
    ~InputSink();

    /// Starts writing every event to `path` under the given header; false (with `error`) when
    /// the file cannot be created.
    bool record(const std::string& path, const InputScript& header, std::string& error);
    /// Also writes every event to the flight recording `path`, which ends itself once it holds
    /// `maxBytes`; false (with `error`) when the file cannot be created.
    bool keepFlightRecording(const std::string& path, const InputScript& header, long maxBytes,
                             std::string& error);
    /// Ends both recordings: the run stops before the engine's current frame.
    void finishRecording();
    /// Runs `hook` before each event reaches the game.
    void beforeEachEvent(std::function<void()> hook) { beforeEvent_ = std::move(hook); }
    /// Feeds one event to the game now, as part of the coming frame.
    void feed(const InputEvent& event);
    void touchDown(eng::Vec2 p) { feed({0, InputEvent::Kind::Down, p, {}}); }
    void touchMove(eng::Vec2 p) { feed({0, InputEvent::Kind::Move, p, {}}); }
    void touchUp(eng::Vec2 p) { feed({0, InputEvent::Kind::Up, p, {}}); }
    /// The window lost the touch (focus gone): a finger that is down is cancelled where it is,
    /// as a phone does, so nothing it held is released or fired.
    void cancelTouch();
    void pressEscape() { feed({0, InputEvent::Kind::Key, {}, "escape"}); }
    /// The app leaves the foreground (a finger that is down is cancelled first) and comes back:
    /// the application's background and foreground hooks.
    void enterBackground() { feed({0, InputEvent::Kind::Background, {}, {}}); }
    void enterForeground() { feed({0, InputEvent::Kind::Foreground, {}, {}}); }
    /// Runs `handler` with each reward and ads event, after it is recorded: the program hands
    /// them to its ad service.
    void onAdEvent(std::function<void(const InputEvent&)> handler) {
        adEvent_ = std::move(handler);
    }
    /// What the requests from now on get from the ad network.
    void setAds(AdAvailability ads);
    /// The error (an errno value) of the first write of the recording that failed, 0 while
    /// every line reached the file.
    int recordingError() const { return record_.error(); }
    /// The same for the flight recording.
    int flightRecordingError() const { return flight_.error(); }
    /// True while either recording is being written.
    bool recording() const { return record_.isOpen() || flight_.isOpen(); }
    /// True while a finger is down.
    bool touching() const { return down_; }

  private:
    eng::Engine& engine_;
    std::function<void()> beforeEvent_;
    std::function<void(const InputEvent&)> adEvent_;
    RecordingFile record_;
    RecordingFile flight_;
    bool down_ = false;
    eng::Vec2 last_;
};
