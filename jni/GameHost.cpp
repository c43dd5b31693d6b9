#include "jni/GameHost.h"

#include <SDL.h>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/device/SdlWindowDevice.h"
#include "engine/platform/JavaBackend.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/runtime/Engine.h"
#include "game/app/AppEntry.h"
#include "host/Game.h"
#include "host/PauseKey.h"
#include "host/StateDump.h"

namespace {

// Enough sounds to tell what the last seconds of play asked for, bounded for a run of hours.
constexpr size_t kSoundsKept = 1024;
// The same for the saved values: the game saves a few a game.
constexpr size_t kWritesKept = 1024;

}  // namespace

GameHost::GameHost(const Options& options, std::unique_ptr<eng::JavaBackend> java) {
    eng::EngineConfig config = AppEntry::engineConfig();
    config.assetRoot = options.assetDir;
    config.saveDir = options.saveDir;
    config.seed = options.seed;
    config.headless = !options.window;
    config.audio = options.window;
    config.renderEveryFrame = options.window;
    config.renderer = options.renderer;
    engine_ = std::make_unique<eng::Engine>(config);
    if (!engine_->ok()) {
        error_ = engine_->error();
        engine_.reset();
        return;
    }
    engine_->audio().setPlayObserver([this](const std::string& name, bool music) {
        if (sounds_.size() >= kSoundsKept)
            sounds_.erase(sounds_.begin(), sounds_.begin() + kSoundsKept / 2);
        sounds_.push_back(music ? "music:" + name : name);
    });
    engine_->store().setWriteObserver(
        [this](const std::string& key, const eng::KeyValueStore::Value& value) {
            if (savedWrites_.size() >= kWritesKept)
                savedWrites_.erase(savedWrites_.begin(), savedWrites_.begin() + kWritesKept / 2);
            savedWrites_.push_back({key, value, engine_ ? engine_->frames() : 0});
        });
    if (java)
        engine_->java().setBackend(std::move(java));
    game_ = std::make_unique<Game>(*engine_);
    if (std::string why; game_->launch(why) != Game::Launch::Started) {
        error_ = why;
        game_.reset();
        engine_.reset();
    }
}

GameHost::~GameHost() {
    // The app goes before its engine: its destructor shuts down this engine's audio.
    game_.reset();
    engine_.reset();
}

void GameHost::frames(int count) {
    for (int i = 0; i < count && !interrupted_.load(std::memory_order_relaxed); ++i)
        engine_->frame();
}

void GameHost::interrupt() {
    interrupted_.store(true, std::memory_order_relaxed);
}

void GameHost::touchDown(eng::Vec2 point) {
    rewards_.deliverIfRunning();
    engine_->touchDown(0, point);
}

void GameHost::touchMove(eng::Vec2 point) {
    rewards_.deliverIfRunning();
    engine_->touchMove(0, point);
}

void GameHost::touchUp(eng::Vec2 point) {
    rewards_.deliverIfRunning();
    engine_->touchUp(0, point);
}

void GameHost::enterBackground() {
    // The game must not be left holding a touch whose end it will never see.
    if (mouseDown_)
        engine_->touchCancel(0);
    mouseDown_ = false;
    engine_->enterBackground();
}

void GameHost::enterForeground() {
    engine_->enterForeground();
}

int GameHost::pumpEvents() {
    eng::SdlWindowDevice* window = engine_->window();
    if (!window)
        return 0;
    int seen = 0;
    SDL_Event event;
    // Window coordinates to design points, through output pixels (they differ on dense screens).
    auto toDesign = [&](int x, int y) {
        int w = 1, h = 1;
        SDL_GetWindowSize(window->window(), &w, &h);
        const eng::Size out = engine_->device().outputPixels();
        return engine_->outputToDesign(eng::Vec2(static_cast<float>(x) * out.width / w,
                                                 static_cast<float>(y) * out.height / h));
    };
    while (SDL_PollEvent(&event)) {
        // Between enterBackground and enterForeground the game is frozen behind whatever the app
        // shows (an ad's window, another app), yet the window may still get clicks: under X with
        // no window manager an unfocused window does, and nothing gives it the focus back. Such a
        // press used to reach the frozen game, so a tap on CONTINUE asked for an ad no frame
        // drew. Now it acts on nothing and is reported as the focus coming back, as a click that
        // focuses a window is; the app decides whether to come back. Keys are dropped there too.
        if (engine_->isWindowAway()) {
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                seen = (seen & ~kFocusLost) | kFocusGained;
                continue;
            }
            if (event.type == SDL_KEYDOWN)
                continue;
        }
        switch (event.type) {
            case SDL_QUIT:
                seen |= kQuit;
                break;
            case SDL_RENDER_DEVICE_RESET:
                engine_->device().restoreTextures();
                break;
            case SDL_RENDER_TARGETS_RESET:
                engine_->device().restoreTargets();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    seen = (seen & ~kFocusGained) | kFocusLost;
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    seen = (seen & ~kFocusLost) | kFocusGained;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    touchDown(toDesign(event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_)
                    touchMove(toDesign(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    touchUp(toDesign(event.button.x, event.button.y));
                }
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat && !engine_->overlay())
                    pressPauseKey();
                break;
            default:
                break;
        }
    }
    return seen;
}

std::string GameHost::rendererName() const {
    eng::SdlWindowDevice* window = engine_->window();
    return window ? window->rendererName() : "";
}

std::string GameHost::stateJson() const {
    return StateDump::write(*engine_, sounds_, savedWrites_);
}

bool GameHost::onMainThread() const {
    return engine_->director().isMainThread();
}

void GameHost::reportReward(int kind, int result) {
    rewards_.postNumbered(kind, result);
    // On the host's own thread the result acts at once, after any still waiting.
    if (onMainThread())
        rewards_.deliver();
}
