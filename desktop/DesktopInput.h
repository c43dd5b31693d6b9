#pragma once
// Turns the window's events into the game's input: mouse and fingers become touches, Escape
// presses the game's pause, focus and minimising become the application's background and
// foreground hooks; F11 switches the window to the whole screen and back. In the background no
// touch or key reaches the game: a press in the window brings it back first. All of it goes
// through the input sink, so a recording holds it too.

namespace eng {
class Engine;
}
class InputSink;

class DesktopInput {
  public:
    /// Reads events for `engine`'s window (which must exist) and, with `playerInput`, feeds the
    /// touches, keys and focus changes to `sink`; without it only the window's closing counts.
    DesktopInput(eng::Engine& engine, InputSink& sink, bool playerInput = true);
    /// Handles every pending event; false once the window was closed.
    bool pump();

  private:
    void setBackground(bool background);

    eng::Engine& engine_;
    InputSink& sink_;
    bool playerInput_;
    // The finger (or -1 for the mouse) whose touch is down; others are ignored meanwhile.
    long long activeFinger_ = 0;
    bool background_ = false;
};
