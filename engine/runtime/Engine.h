#pragma once
// Owns every engine subsystem for one run of the program and fills services() with them. The
// program (or a test) creates one Engine, launches the application, then calls frame() once per
// 1/60 s, feeding input through the touch calls before each frame. One frame runs: pending scene
// switch, scheduler (timers, updates, actions, main-thread queue), physics of the running scene,
// drawing (the scene, then the overlay if one is shown), presenting, then the release pool is
// drained. An overlay stands for another app's screen over ours (a phone's full-screen ad): while
// it shows, the application is in the background, its last frame stays frozen under the overlay
// and only the overlay's own timers run, though frames still count.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Letterbox.h"
#include "engine/base/Ref.h"
#include "engine/core/EventTouch.h"
#include "engine/runtime/EngineConfig.h"

namespace eng {

class AssetSource;
class AudioEngine;
class Director;
class FontCache;
class JavaBridge;
class KeyValueStore;
class Log;
class Node;
class ParticleCache;
class Random;
class RecordingAudioBackend;
class RenderDevice;
class Scheduler;
class SdlWindowDevice;
class SpriteFrameCache;
class TextureCache;

class Engine {
  public:
    /// Game time of one frame, in seconds.
    static constexpr float kFrameTime = 1.f / 60.f;

    /// Creates every subsystem from `config`. With a window but no display, ok() is false and
    /// error() says why; nothing else may be called then.
    explicit Engine(EngineConfig config);
    /// Ends the director (scenes exit), then tears the subsystems down and clears services().
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// False when the engine could not start (see error()).
    bool ok() const { return ok_; }
    /// Why the engine could not start.
    const std::string& error() const { return error_; }

    /// Calls the application's initGLContextAttrs and applicationDidFinishLaunching; false when
    /// there is no application or launching failed.
    bool launch();
    /// The window went to the background: forwards it to the application and waits until the
    /// saved progress is on disk, unless an overlay already did. While the window is away no
    /// frame counts, the overlay's neither.
    void enterBackground();
    /// The window came back: forwards it to the application unless an overlay keeps it away.
    void enterForeground();
    /// True between enterBackground and enterForeground.
    bool isWindowAway() const { return windowAway_; }

    /// Runs one frame of kFrameTime game time; the game does not advance while the director's
    /// animation is stopped, and nothing at all while the window is in the background, but the
    /// release pool is still drained. With an overlay shown the frame counts, the overlay's
    /// timers run after the game's and the frozen scene is drawn under it.
    void frame();
    /// Draws the running scene now (also when renderEveryFrame is off).
    void render();
    /// Turns the drawing at the end of each frame on or off from the next frame on (a browser
    /// fast-forward runs game time without drawing the frames nobody sees).
    void setRenderEveryFrame(bool on) { config_.renderEveryFrame = on; }
    /// Where a drawing has got to, for a benchmark timing a frame's phases.
    enum class DrawPhase { Drawing, Presenting, Drawn };
    /// Called as each drawing starts, starts presenting and is done; none when empty.
    void setDrawPhaseObserver(std::function<void(DrawPhase)> observer) {
        drawPhaseObserver_ = std::move(observer);
    }
    /// Draws the running scene through `device`, which must draw onto this engine's device
    /// (a device that watches the calls on their way there, for benchmarks).
    void render(RenderDevice& device);
    /// Writes what the last drawn frame shows to a PNG file; false (logged) on failure.
    bool screenshot(const std::string& path);
    /// Frames run since start.
    long frames() const { return frames_; }

    /// A finger (id) goes down at a point of the design space (y up).
    void touchDown(int id, Vec2 designPoint);
    /// The finger moves.
    void touchMove(int id, Vec2 designPoint);
    /// The finger lifts.
    void touchUp(int id, Vec2 designPoint);
    /// The touch is taken away (window lost focus mid-touch).
    void touchCancel(int id);
    /// Receives the touches of an overlay: the phase and the point in design space (y up).
    using OverlayTouch = std::function<void(EventTouch::Phase, Vec2)>;
    /// Shows `overlay` (retained) above the running scene, outside the scene stack, replacing
    /// any overlay already shown: touches the game had in flight are cancelled, the application
    /// goes to the background (unless the window is already there), then the overlay is entered
    /// with its own scheduler for the timers it makes from then on, drawn after the scene each
    /// frame, and every touch that begins while it is shown goes to `onTouch` instead of the game.
    void showOverlay(Node* overlay, OverlayTouch onTouch);
    /// Takes the overlay away (it exits and is released), then brings the application back to
    /// the foreground unless the window is in the background; may be called from its own touch
    /// handler. New touches go to the game again.
    void hideOverlay();
    /// The overlay shown, or null.
    Node* overlay() const { return overlay_.get(); }

    /// Converts a window position (pixels from the top-left of the output) to design points,
    /// undoing the letterboxing.
    Vec2 outputToDesign(Vec2 outputPixels) const;

    /// The subsystems, for the program and for tests.
    Director& director() { return *director_; }
    KeyValueStore& store() { return *store_; }
    JavaBridge& java() { return *java_; }
    Random& random() { return *random_; }
    AudioEngine& audio() { return *audio_; }
    Log& log() { return *log_; }
    RenderDevice& device() { return *device_; }
    /// The window device, or null when headless.
    SdlWindowDevice* window() const { return window_; }
    /// The recording audio backend, or null when the real device is used.
    RecordingAudioBackend* recordedAudio() const { return recording_; }
    const EngineConfig& config() const { return config_; }

  private:
    struct TouchTable;

    // The game's design area in the output: whole, centred, at the largest scale that fits.
    Letterbox letterbox() const;
    void applicationAway(bool away);
    void removeOverlay();
    // Opens the asset source and the screen (a window or a headless canvas) the config asks
    // for; false, with error_ set, when either cannot be had.
    bool openScreen();
    // Starts SDL's video and opens the window; false, with error_ set and the video stopped.
    bool openWindow();
    // Gives the window its minimum size and icon from the config.
    void dressWindow();
    void dispatchTouch(int phase, int id, Vec2 designPoint);

    EngineConfig config_;
    std::function<void(DrawPhase)> drawPhaseObserver_;
    bool ok_ = false;
    bool sdlVideo_ = false;
    std::string error_;
    long frames_ = 0;
    bool drawn_ = false;
    std::unique_ptr<TouchTable> touches_;
    RefPtr<Node> overlay_;
    OverlayTouch overlayTouch_;
    RefPtr<Scheduler> overlayScheduler_;
    bool windowAway_ = false;

    std::unique_ptr<Log> log_;
    std::unique_ptr<AssetSource> assets_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<JavaBridge> java_;
    std::unique_ptr<RenderDevice> device_;
    SdlWindowDevice* window_ = nullptr;
    RecordingAudioBackend* recording_ = nullptr;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> spriteFrames_;
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<ParticleCache> particles_;
    std::unique_ptr<Director> director_;
};

}  // namespace eng
