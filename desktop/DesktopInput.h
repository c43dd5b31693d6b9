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
union SDL_Event;

class DesktopInput {
  public:
    /// Reads events for `engine`'s window (which must exist) and, with `playerInput`, feeds the
    /// touches, keys and focus changes to `sink`; without it only the window's closing counts.
    DesktopInput(eng::Engine& engine, InputSink& sink, bool playerInput = true);
    /// Handles every pending event; false once the window was closed.
    bool pump();

  private:
    void setBackground(bool background);
    // F11 and a lost context: true when `event` was one of them.
    bool handleDisplayEvent(const SDL_Event& event);
    // Touches, keys and focus changes, which only a player's input gives.
    void handlePlayerEvent(const SDL_Event& event);
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);

    eng::Engine& engine_;
    InputSink& sink_;
    bool playerInput_;
    // The finger (or -1 for the mouse) whose touch is down; others are ignored meanwhile.
    long long activeFinger_ = 0;
    bool background_ = false;
};
