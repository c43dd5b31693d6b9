#pragma once
// The game run headless inside a process that a host app owns: the engine without a window or
// sound device, the game launched as the app's start-up does, frames run and touches fed when the
// host says, and the state read back as the desktop's JSON dump. What a Java app's renderer
// thread drives every frame, minus the drawing. Every call belongs to the thread that created
// the host (the engine's main thread), but for reportReward and interrupt. The game's ad
// requests go to the app's ADBridge (AdBridge, the game's ad service when no other is installed).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/services/RewardQueue.h"
#include "host/StateDump.h"

namespace eng {
class Engine;
class JavaBackend;
}  // namespace eng
class Game;

class GameHost {
  public:
    struct Options {
        /// Folder the game's asset names resolve against.
        std::string assetDir;
        /// Folder of the saved progress; empty keeps it in memory only.
        std::string saveDir;
        /// Seed of the game-wide generator.
        uint32_t seed = 1;
        /// Open the game's SDL window (and the sound device) in this process instead of drawing
        /// headless, as the library runs inside a phone app.
        bool window = false;
        /// With a window: SDL's renderer ("software", "opengl", "opengles2"; empty for SDL's
        /// first accelerated one).
        std::string renderer;
    };

    /// What pumpEvents() saw, as bits.
    enum WindowEvent : int { kQuit = 1, kFocusLost = 2, kFocusGained = 4 };

    /// Starts the engine headless (or in a window, see Options), sends the game's Java calls to
    /// `java` (null leaves them to the engine's handlers), loads the menu sheet (see StartSheet),
    /// runs the start-up entry and launches the game. See ok().
    GameHost(const Options& options, std::unique_ptr<eng::JavaBackend> java);
    /// Shuts the game down (the app first, then its engine).
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    /// False when the engine or the game could not start (see error()); nothing else may be
    /// called then.
    bool ok() const { return error_.empty(); }
    /// Why the game could not start.
    const std::string& error() const { return error_; }

    /// Runs `count` frames of 1/60 s (none for 0 or less), fewer once interrupted.
    void frames(int count);
    /// From any thread: a frames() call in progress returns after the frame it is in, and later
    /// ones run none. For a process that is ending.
    void interrupt();
    /// Finger 0 goes down, moves, lifts at a point in design points (y up); the game handles it
    /// at once, as a player's touch between two frames, after any reward reported before it.
    void touchDown(eng::Vec2 point);
    void touchMove(eng::Vec2 point);
    void touchUp(eng::Vec2 point);
    /// The app left the foreground: the game's background hook runs (frame loop and audio
    /// paused), so frames() advances nothing until enterForeground().
    void enterBackground();
    /// The app is back: the game's foreground hook runs.
    void enterForeground();
    /// With a window: handles the window's pending events on this thread (the mouse as finger 0,
    /// Escape as the back key, a lost GL context restored) and returns what the app must act on
    /// itself, as WindowEvent bits: the window closed, lost or regained the focus (an Activity's
    /// onPause and onResume, which call enterBackground and enterForeground). In the background
    /// (after enterBackground) no press or key reaches the game: a press there is reported as
    /// kFocusGained, as a click that focuses a window is, and the app may call enterForeground;
    /// of several focus changes in one call the last counts. 0 when headless.
    int pumpEvents();
    /// The renderer that draws ("" when headless).
    std::string rendererName() const;
    /// The desktop's state dump of the game as it stands: scene stack, node tree, board,
    /// game-wide state, saved keys and the latest sounds.
    std::string stateJson() const;

    /// True on the thread the host belongs to.
    bool onMainThread() const;
    /// A rewarded ad's result as the bridge reports it (`kind` by number), from any thread. On
    /// the host's thread the game applies it at once, after any still waiting; from another it
    /// waits for the next frame or the next touch, whichever comes first, as a phone's reward
    /// comes with the ad's close, before anything the player does after it.
    void reportReward(int kind, int result);

  private:
    // Every reported result passes through here, the one hand-off to the game's thread.
    RewardQueue rewards_;
    std::unique_ptr<eng::Engine> engine_;
    // The game in that engine, from its start-up to its shut-down.
    std::unique_ptr<Game> game_;
    // The sounds for the dump, oldest first; a long-running app keeps only the latest ones.
    std::vector<std::string> sounds_;
    // The same for the saved values, with the frame each was set in.
    std::vector<SavedWrite> savedWrites_;
    std::string error_;
    // The mouse button is down: finger 0 is on the screen.
    bool mouseDown_ = false;
    std::atomic<bool> interrupted_{false};
};
