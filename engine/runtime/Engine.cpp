#include "engine/runtime/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/headless/RecordingAudioBackend.h"
#include "engine/audio/sdl/QuietStderr.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/base/Ref.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventTouch.h"
#include "engine/core/GLView.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Touch.h"
#include "engine/device/HeadlessDevice.h"
#include "engine/device/SdlWindowDevice.h"
#include "engine/platform/AllocatorSettings.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/FontCache.h"
#include "engine/render/ParticleCache.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Application.h"

namespace eng {

// Touches in flight, by finger id; a Touch keeps its start and previous locations across phases.
// A touch belongs to whoever got its beginning: the overlay or the game.
struct Engine::TouchTable {
    // The counted reference lets a touch outlive its entry while a copy is held. toOverlay is
    // fixed at the beginning and not revised when an overlay comes or goes.
    struct Entry {
        int id;
        RefPtr<Touch> touch;
        bool toOverlay;
    };
    std::vector<Entry> list;

    // The result points into list, so it is good only until the next push_back or erase.
    Entry* find(int id) {
        for (Entry& entry : list) {
            if (entry.id == id)
                return &entry;
        }
        return nullptr;
    }
    // An id that is not in the table leaves the list as it is.
    void erase(int id) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [id](const Entry& entry) { return entry.id == id; }),
                   list.end());
    }
};

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), touches_(std::make_unique<TouchTable>()) {
    returnBigBlocksWhenFreed();
    log_ = std::make_unique<Log>();
    services().log = log_.get();

    if (!openScreen()) {
        services().log = nullptr;
        return;
    }

    if (window_)
        dressWindow();
    random_ = std::make_unique<Random>(config_.seed ? *config_.seed : Random::systemSeed());
    store_ = config_.saveDir.empty() ? std::make_unique<KeyValueStore>()
                                     : std::make_unique<KeyValueStore>(config_.saveDir);
    java_ = std::make_unique<JavaBridge>();

    std::unique_ptr<AudioBackend> backend;
    if (config_.audio) {
        backend = std::make_unique<SdlAudioBackend>();
    } else {
        auto recording = std::make_unique<RecordingAudioBackend>();
        recording_ = recording.get();
        backend = std::move(recording);
    }
    audio_ = std::make_unique<AudioEngine>(std::move(backend), assets_.get());

    textures_ = std::make_unique<TextureCache>(*device_, *assets_, 2.f);
    spriteFrames_ = std::make_unique<SpriteFrameCache>(*assets_, *textures_);
    fonts_ = std::make_unique<FontCache>();
    particles_ = std::make_unique<ParticleCache>(*assets_, textures_.get());
    director_ = std::make_unique<Director>();
    overlayScheduler_ = Scheduler::create();
    // The view the game creates at launch starts with this frame, so its design resolution
    // follows the real window or canvas.
    if (config_.headless) {
        GLView::setDefaultFrameSize(Size(float(config_.canvasWidth), float(config_.canvasHeight)));
    } else {
        GLView::setDefaultFrameSize(Size(float(config_.windowWidth), float(config_.windowHeight)));
    }

    Services& s = services();
    s.director = director_.get();
    s.textures = textures_.get();
    s.frames = spriteFrames_.get();
    s.fonts = fonts_.get();
    s.particles = particles_.get();
    s.audio = audio_.get();
    s.store = store_.get();
    s.random = random_.get();
    s.java = java_.get();
    s.assets = assets_.get();
    s.device = device_.get();
    ok_ = true;
}

bool Engine::openScreen() {
    // The engine has no screen of its own: the program says how big it is.
    const int width = config_.headless ? config_.canvasWidth : config_.windowWidth;
    const int height = config_.headless ? config_.canvasHeight : config_.windowHeight;
    if (width <= 0 || height <= 0) {
        error_ = std::string(config_.headless ? "the headless canvas" : "the window") + " size " +
                 std::to_string(width) + " x " + std::to_string(height) +
                 " is not a size to draw in (both must be set and positive)";
        return false;
    }
    // An archive is opened (and its directory checked) now; a folder is looked into as needed.
    assets_ = AssetSource::open(config_.assetRoot, error_);
    if (!assets_)
        return false;
    if (!config_.headless)
        return openWindow();
    device_ = HeadlessDevice::create(config_.canvasWidth, config_.canvasHeight);
    if (!device_)
        error_ = "the headless canvas could not be created";
    return device_ != nullptr;
}

bool Engine::openWindow() {
    // Drivers that find no display print their own lines (Wayland's about XDG_RUNTIME_DIR); the
    // outcome is told in one line of ours.
    const bool videoStarted = [] {
        QuietStderr quiet;
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    if (!videoStarted) {
        error_ = std::string("no display could be opened (") + SDL_GetError() +
                 "); run with --headless to play without a window";
        return false;
    }
    auto refuse = [this](std::string why) {
        error_ = std::move(why) + "; run with --headless to play without a window";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    };
    // With no display SDL falls back to drivers that draw nowhere; a window nobody can see is a
    // failure unless someone asked for that driver on purpose.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!requested || !*requested) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0))
        return refuse("no display could be opened");
    // Frames go straight onto the window; screenshot() asks for the one it reads to be kept.
    auto window = SdlWindowDevice::create(config_.title, config_.windowWidth, config_.windowHeight,
                                          true, config_.renderer, false);
    if (!window)
        return refuse(std::string("no window could be opened (") + SDL_GetError() + ")");
    sdlVideo_ = true;
    window_ = window.get();
    device_ = std::move(window);
    return true;
}

void Engine::dressWindow() {
    if (config_.minWindowWidth > 0 && config_.minWindowHeight > 0)
        window_->setMinimumSize(config_.minWindowWidth, config_.minWindowHeight);
    if (config_.windowIcon.empty())
        return;
    // A window without its icon still plays: one line, and the system's icon.
    std::string why;
    const auto png = assets_->read(config_.windowIcon, why);
    if (!png || !window_->setIcon(*png)) {
        Log::print(Log::Level::Warn, "engine", "the window icon %s could not be read%s%s",
                   config_.windowIcon.c_str(), why.empty() ? "" : ": ", why.c_str());
    }
}

Engine::~Engine() {
    // Gone without a return to the foreground: the application is shutting down.
    removeOverlay();
    touches_->list.clear();
    if (director_) {
        // The scenes exit while the services are still in place, and the drain frees what they
        // autoreleased before the director itself goes.
        director_->end();
        ReleasePool::instance().drain();
    }
    // Caches hold device textures: they go before the device.
    director_.reset();
    fonts_.reset();
    particles_.reset();
    spriteFrames_.reset();
    textures_.reset();
    // Whatever the resets above autoreleased is freed now, while the device still exists.
    ReleasePool::instance().drain();
    if (audio_)
        audio_->end();
    audio_.reset();
    device_.reset();
    // Emptied only after the subsystems are gone, so their destructors can still reach the log.
    // The video subsystem is quit last because the window has to be destroyed before it.
    services() = Services{};
    if (sdlVideo_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Engine::launch() {
    Application* app = Application::getInstance();
    if (!app) {
        Log::error("no application to launch");
        return false;
    }
    app->initGLContextAttrs();
    const bool launched = app->applicationDidFinishLaunching();
    // This runs after a failed launch too, so autoreleased objects that nobody retained do not
    // wait for a first frame.
    ReleasePool::instance().drain();
    return launched;
}

void Engine::applicationAway(bool away) {
    Application* app = Application::getInstance();
    if (!app)
        return;
    if (away) {
        app->applicationDidEnterBackground();
        // A process in the background may be killed without another word, so the writer starts
        // now; waiting for it here would freeze the app on a disk that hangs (a phone reports an
        // app whose pause does not return within moments as not responding).
        store_->saveNow();
    } else {
        app->applicationWillEnterForeground();
    }
}

// An overlay has already sent the application away, so only the flag changes then. For example:
// overlay shown (background hook), window away (no call), overlay hidden (no call), window back
// (foreground hook), which makes one pair in all.
void Engine::enterBackground() {
    if (windowAway_)
        return;
    windowAway_ = true;
    if (!overlay_)
        applicationAway(true);
}

void Engine::enterForeground() {
    if (!windowAway_)
        return;
    windowAway_ = false;
    if (!overlay_)
        applicationAway(false);
}

void Engine::frame() {
    // Read once before the tick, so a tick that stops the animation still ends as a whole frame
    // that is counted.
    const bool gameRuns = director_->isAnimating();
    if (gameRuns || (overlay_ && !windowAway_)) {
        if (gameRuns)
            director_->tick(kFrameTime);
        // The game may have taken the overlay away during its tick.
        if (overlay_)
            overlayScheduler_->update(kFrameTime);
        // The recording moves by game time, not by the clock: 60 counted frames advance it by one
        // second.
        if (recording_)
            recording_->advance(kFrameTime);
        if (config_.renderEveryFrame)
            render();
        ++frames_;
    }
    // Outside the condition, because input and application hooks can autorelease objects even
    // while no frame counts.
    ReleasePool::instance().drain();
}

// For example, a 960 x 640 design in a 1920 x 1080 output is scaled by 1.6875, the smaller of 2
// and 1.6875. It covers 1620 x 1080, with 150 pixels left over on each side.
Letterbox Engine::letterbox() const {
    return Letterbox::fit(director_->getWinSize(), device_->outputPixels());
}

void Engine::render() {
    render(*device_);
}

void Engine::render(RenderDevice& device) {
    if (drawPhaseObserver_)
        drawPhaseObserver_(DrawPhase::Drawing);
    device.setViewport(letterbox());
    device.beginFrame(Color4B{0, 0, 0, 255});
    director_->render(device);
    if (overlay_)
        overlay_->visit(device, Affine::identity(), 255);
    if (drawPhaseObserver_)
        drawPhaseObserver_(DrawPhase::Presenting);
    device.endFrame();
    drawn_ = true;
    if (drawPhaseObserver_)
        drawPhaseObserver_(DrawPhase::Drawn);
}

bool Engine::screenshot(const std::string& path) {
    // A window that did not keep its last frame (drawn straight onto it, or onto a browser's
    // canvas, cleared once shown) draws it again, kept.
    if (!drawn_ || (window_ && !window_->keepsLastFrame())) {
        if (window_)
            window_->keepNextFrame();
        render();
    }
    Image image = device_->readPixels();
    if (image.empty()) {
        Log::error("screenshot: nothing to read back");
        return false;
    }
    return savePng(image, path);
}

// Uses the same fit as render(), worked out afresh from the current sizes, so input matches what a
// frame drawn now would show.
Vec2 Engine::outputToDesign(Vec2 outputPixels) const {
    return letterbox().toPoints(outputPixels);
}

void Engine::showOverlay(Node* overlay, OverlayTouch onTouch) {
    if (!overlay) {
        hideOverlay();
        return;
    }
    // Must be read before removeOverlay() clears overlay_. When one overlay follows another, the
    // application is already in the background and is not told twice.
    const bool replacing = overlay_ != nullptr;
    removeOverlay();
    // The game must not be left holding a touch it will never see end.
    std::vector<TouchTable::Entry> cancelled;
    // Copied out first, because a handler of the cancellation may call back into the engine and
    // change the list during the walk. Touches that began on the previous overlay stay in the
    // table, and their later phases go to the new handler.
    for (const TouchTable::Entry& entry : touches_->list) {
        if (!entry.toOverlay)
            cancelled.push_back(entry);
    }
    for (const TouchTable::Entry& entry : cancelled) {
        touches_->erase(entry.id);
        EventTouch event(EventTouch::Phase::Cancelled, entry.touch.get());
        director_->getEventDispatcher()->dispatchEvent(&event);
    }
    if (!replacing && !windowAway_)
        applicationAway(true);
    overlay_ = overlay;
    overlayTouch_ = std::move(onTouch);
    // Set before entering, so that timers made in onEnter land on the overlay's scheduler, which
    // runs while the game is stopped.
    overlay_->setScheduler(overlayScheduler_.get());
    overlay_->onEnter();
    overlay_->onEnterTransitionFinished();
}

void Engine::hideOverlay() {
    if (!overlay_)
        return;
    // Kept alive to the end of this call: it may be the overlay's own handler asking.
    RefPtr<Node> gone = overlay_;
    // The overlay is gone before the foreground hook runs, so overlay() does not return it there
    // and the hook may show another.
    removeOverlay();
    if (!windowAway_)
        applicationAway(false);
}

// Leaves the application alone, as its callers differ: hideOverlay() brings it back, showOverlay()
// keeps it away and the destructor is shutting down.
void Engine::removeOverlay() {
    if (!overlay_)
        return;
    RefPtr<Node> gone = std::move(overlay_);
    overlayTouch_ = nullptr;
    gone->onExitTransitionStarted();
    gone->onExit();
    gone->cleanup();
}

void Engine::dispatchTouch(int phase, int id, Vec2 designPoint) {
    TouchTable& touches = *touches_;
    TouchTable::Entry* entry = touches.find(id);
    // Touch and owner are copied out of the entry, because push_back and erase below invalidate
    // the pointer.
    RefPtr<Touch> touch(entry ? entry->touch.get() : nullptr);
    bool toOverlay = entry && entry->toOverlay;
    const auto kind = static_cast<EventTouch::Phase>(phase);
    if (kind == EventTouch::Phase::Began) {
        if (touch)
            return;  // a second down of the same finger without an up is dropped
        // A new object starts with one reference of its own. The RefPtr adds another, so release()
        // gives the first back and leaves the count to the holders.
        Touch* fresh = new Touch(id, designPoint);
        touch = fresh;
        fresh->release();
        toOverlay = overlay_ != nullptr;
        touches.list.push_back({id, touch, toOverlay});
    } else {
        if (!touch)
            return;  // moves and ups of a finger we never saw going down
        // touchCancel() has no position and passes an empty point. A touch last seen at (100, 50)
        // is therefore cancelled at (100, 50), not at (0, 0).
        if (kind != EventTouch::Phase::Cancelled)
            touch->moveTo(designPoint);
    }
    // Erased before delivery, so a handler that starts a new touch with the same id is not
    // refused. The local reference keeps the touch alive until the end of the call.
    if (kind == EventTouch::Phase::Ended || kind == EventTouch::Phase::Cancelled)
        touches.erase(id);
    // If the overlay was hidden in the meantime, the handler is empty and the rest of the touch is
    // swallowed: the game never gets a move or an up without its down.
    if (toOverlay) {
        // A copy: the handler may hide the overlay and so drop itself.
        RefPtr<Node> keep = overlay_;
        if (OverlayTouch handler = overlayTouch_)
            handler(kind, touch->getLocation());
        return;
    }
    EventTouch event(kind, touch.get());
    director_->getEventDispatcher()->dispatchEvent(&event);
}

void Engine::touchDown(int id, Vec2 p) {
    dispatchTouch(int(EventTouch::Phase::Began), id, p);
}
void Engine::touchMove(int id, Vec2 p) {
    dispatchTouch(int(EventTouch::Phase::Moved), id, p);
}
void Engine::touchUp(int id, Vec2 p) {
    dispatchTouch(int(EventTouch::Phase::Ended), id, p);
}
void Engine::touchCancel(int id) {
    dispatchTouch(int(EventTouch::Phase::Cancelled), id, {});
}

}  // namespace eng
