#pragma once
// Boots the real engine headless for a test: no window, no sound device (the calls are
// recorded), a fresh temporary save directory, a seeded generator and an empty Java bridge the
// test can script. The test then plays like a player: frames of 1/60 s, touches at design
// points, and reads what the player would see.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Engine.h"
#include "game/app/AppEntry.h"

namespace eng {
class Director;
class JavaBridge;
class KeyValueStore;
namespace testing {
class ScratchDir;
}  // namespace testing
}  // namespace eng
class Game;

class GameHarness {
  public:
    struct Options {
        uint32_t seed = 1;
        /// Keep an earlier run's save directory (to test progress surviving a restart).
        std::string saveDir;
        /// Draw every frame (slower); screenshots draw on demand either way.
        bool renderEveryFrame = false;
        /// Where assets are read from; empty means the generated assets of the build.
        std::string assetRoot;
        /// Draw into a desktop window instead of the headless canvas (needs a display;
        /// engine().ok() is false without one).
        bool window = false;
        /// Record every audio call for inspection; off for long runs nobody inspects (benchmarks),
        /// which then pay nothing per sound.
        bool recordAudio = true;
        /// Visible height in design points (the width is always 320), as a window of that
        /// shape gives.
        int visibleHeight = AppEntry::kVisibleHeight;
    };

    GameHarness();
    explicit GameHarness(Options options);
    /// Stops the engine and deletes the save directory unless it was given in the options.
    ~GameHarness();

    /// Runs the game as the program does: the start-up entry, then the application's launch.
    bool launchApp();
    /// Installs the game's view settings (fixed-width 320 wide, content scale 2) without the
    /// application, then runs `scene` (or replaces the running one) and steps one frame.
    void show(eng::Scene* scene);

    /// Runs `frames` frames of 1/60 s.
    void step(int frames = 1);
    /// Runs frames until `seconds` of game time have passed (rounded up to whole frames).
    void stepSeconds(float seconds);
    /// Steps until `done()` holds, at most `maxFrames`; returns whether it held.
    template <class F>
    bool stepUntil(F done, int maxFrames = 6000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            step();
        }
        return done();
    }

    /// Finger 0 goes down, moves, lifts at design points (y up), through the engine's input path.
    void touchDown(eng::Vec2 point);
    void touchMove(eng::Vec2 point);
    void touchUp(eng::Vec2 point);
    /// Down and up at `point`, then one frame.
    void tap(eng::Vec2 point);

    /// The running scene (after the last frame's switch), or null.
    eng::Scene* runningScene() const;
    /// First node named `name` in the running scene, depth first in drawing order; or null.
    eng::Node* find(const std::string& name) const;
    /// Every node named `name` under `root` (the running scene when null).
    std::vector<eng::Node*> findAll(const std::string& name, eng::Node* root = nullptr) const;
    /// First node under `root` (the running scene when null) for which `match` holds.
    template <class T, class F>
    T* findIf(F match, eng::Node* root = nullptr) const {
        T* found = nullptr;
        visitAll(root, [&](eng::Node* node) {
            if (found)
                return;
            if (auto* typed = dynamic_cast<T*>(node); typed && match(typed))
                found = typed;
        });
        return found;
    }
    /// Every node of type T under `root` (the running scene when null), in drawing order.
    template <class T>
    std::vector<T*> all(eng::Node* root = nullptr) const {
        std::vector<T*> out;
        visitAll(root, [&](eng::Node* node) {
            if (auto* typed = dynamic_cast<T*>(node))
                out.push_back(typed);
        });
        return out;
    }
    /// The text of the label named `name` ("" when there is none).
    std::string labelText(const std::string& name) const;
    /// Texts of every label in the running scene, in drawing order.
    std::vector<std::string> labelTexts() const;
    /// True when a visible label in the running scene shows exactly `text`.
    bool showsText(const std::string& text) const;
    /// The sprite frame name of the sprite named `name` ("" when there is none).
    std::string frameName(const std::string& name) const;

    /// Effects played so far, in order (silent ones included).
    std::vector<std::string> soundsPlayed() const;
    /// Music tracks started so far, in order.
    std::vector<std::string> musicPlayed() const;
    /// Whether background music is playing now.
    bool musicPlaying() const;

    /// Saved integer / boolean as the game would read them.
    int savedInt(const std::string& key) const;
    bool savedBool(const std::string& key) const;
    eng::KeyValueStore& store();
    const std::string& saveDir() const { return saveDir_; }

    /// The Java side: register handlers to play the app's ad bridge.
    eng::JavaBridge& java();
    /// The next draws of the game-wide generator return `draws`, then the seeded sequence goes on.
    void scriptRandom(std::vector<uint32_t> draws);

    /// Draws the running scene and writes it to a PNG; false on failure.
    bool screenshot(const std::string& path);
    /// Every line logged since the harness started.
    const std::vector<std::string>& logLines() const { return *logLines_; }

    eng::Engine& engine() { return *engine_; }
    /// The game's start-up and shut-down, for a caller that launches it in its own way.
    Game& app() { return *game_; }
    eng::Director& director();

  private:
    template <class F>
    void visitAll(eng::Node* root, F&& fn) const;
    void visitAllImpl(eng::Node* node, const std::function<void(eng::Node*)>& fn) const;

    Options options_;
    std::string saveDir_;
    std::unique_ptr<eng::testing::ScratchDir> ownSaveDir_;
    std::shared_ptr<std::vector<std::string>> logLines_;
    std::unique_ptr<eng::Engine> engine_;
    // Made right after the engine, gone just before it.
    std::unique_ptr<Game> game_;
};

template <class F>
void GameHarness::visitAll(eng::Node* root, F&& fn) const {
    eng::Node* start = root ? root : static_cast<eng::Node*>(runningScene());
    if (start)
        visitAllImpl(start, std::function<void(eng::Node*)>(fn));
}
