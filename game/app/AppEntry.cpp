#include "game/app/AppEntry.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "game/screens/GameLoading.h"
#include "game/services/Macros.h"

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
    if (director.getOpenGLView() == nullptr) {
        director.setOpenGLView(eng::GLView::create("Tessavil"));
    }
    director.getOpenGLView()->setDesignResolutionSize(320, 480,
                                                      eng::GLView::ResolutionPolicy::FixedWidth);
    // The pictures are drawn at twice the design resolution.
    director.setContentScaleFactor(2.0f);
}

bool AppEntry::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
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
        return;
    }
    if (eng::AudioEngine* audio = eng::services().audio) {
        audio->resumeBackgroundMusic();
        audio->resumeAllEffects();
    }
}
