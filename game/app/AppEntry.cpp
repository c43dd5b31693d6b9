#include "game/app/AppEntry.h"

#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "game/screens/GameLoading.h"
#include "game/services/AssetNames.h"
#include "game/services/Macros.h"

namespace {

constexpr const char* kName = "Tessavil";
// Fixed-width design: 320 points across whatever the screen's height.
constexpr float kDesignWidth = 320.f;
constexpr float kDesignHeight = 480.f;
// The pictures are drawn at twice the design resolution.
constexpr float kContentScale = 2.f;
// The desktop window is this many screen units across.
constexpr int kWindowWidth = 405;
// And at least this many: the smallest text the game draws is 15 points, which below 0.625
// screen units a point is under 9 units tall and no longer reads.
constexpr int kMinWindowWidth = 200;

}  // namespace

// The body runs before members are destroyed, so audio ends while saveStatus_ still exists.
AppEntry::~AppEntry() {
    if (eng::AudioEngine* audio = eng::services().audio) {
        audio->end();
    }
}

void AppEntry::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisamplingCount = 0;
    eng::GLView::setGLContextAttrs(attrs);
}

void AppEntry::setUpView(eng::Director& director) {
    // A view that a host has already installed is kept, and repeated calls create no second one.
    // The resolution and scale below are applied either way.
    if (director.getOpenGLView() == nullptr) {
        director.setOpenGLView(eng::GLView::create(kName));
    }
    director.getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                      eng::GLView::ResolutionPolicy::FixedWidth);
    director.setContentScaleFactor(kContentScale);
}

eng::EngineConfig AppEntry::engineConfig(int visibleHeight) {
    eng::EngineConfig config;
    config.canvasWidth = static_cast<int>(kDesignWidth * kContentScale);
    config.canvasHeight = static_cast<int>(visibleHeight * kContentScale);
    config.windowWidth = kWindowWidth;
    config.windowHeight = static_cast<int>(std::floor(visibleHeight * kWindowWidth / kDesignWidth));
    config.minWindowWidth = kMinWindowWidth;
    config.minWindowHeight =
        static_cast<int>(std::ceil(visibleHeight * kMinWindowWidth / kDesignWidth));
    config.windowIcon = AssetNames::kWindowIcon;
    config.title = kName;
    return config;
}

bool AppEntry::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    // Comes before createScene() so that the first scene is built with the design size and content
    // scale in place.
    setUpView(*director);
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(GameLoading::createScene());
    saveStatus_ = std::make_unique<SaveStatusNotice>();
    return true;
}

void AppEntry::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    if (eng::AudioEngine* audio = eng::services().audio) {
        audio->pauseBackgroundMusic();
        audio->pauseAllEffects();
    }
}

void AppEntry::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    // Music the player switched off must stay off after a trip to the background.
    if (!Macros::getInstance()->soundOn) {
        // The frame loop is already running again here; only the audio stays paused.
        return;
    }
    if (eng::AudioEngine* audio = eng::services().audio) {
        audio->resumeBackgroundMusic();
        audio->resumeAllEffects();
    }
}
