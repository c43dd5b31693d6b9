#include "desktop/DesktopInput.h"

#include <SDL.h>

#include "engine/device/RenderDevice.h"
#include "engine/device/SdlWindowDevice.h"
#include "engine/runtime/Engine.h"
#include "host/InputSink.h"

namespace {

// Marks the mouse in activeFinger_, which otherwise holds an SDL finger id.
constexpr long long kMouse = -1;

}  // namespace

DesktopInput::DesktopInput(eng::Engine& engine, InputSink& sink, bool playerInput)
    : engine_(engine), sink_(sink), playerInput_(playerInput) {
    // Fingers are handled as fingers; SDL's synthesised mouse events would double them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

// Minimising a window can bring both a minimised and a focus-lost event; comparing with
// background_ passes only the first on to the sink.
void DesktopInput::setBackground(bool background) {
    if (background == background_)
        return;
    background_ = background;
    if (background) {
        sink_.enterBackground();
    } else {
        sink_.enterForeground();
    }
}

bool DesktopInput::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            return false;
        if (handleDisplayEvent(event))
            continue;
        // A replay's focus changes are the file's: the window's own would make it differ.
        if (playerInput_)
            handlePlayerEvent(event);
    }
    return true;
}

bool DesktopInput::handleDisplayEvent(const SDL_Event& event) {
    // F11 only changes how the window shows the frame, never the game: it works in a replay
    // too and is not recorded.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) {
        if (eng::SdlWindowDevice* window = engine_.window())
            window->toggleFullscreen();
        return true;
    }
    // A lost context is the device's, whoever gives the input.
    if (event.type == SDL_RENDER_DEVICE_RESET) {
        engine_.device().restoreTextures();
        return true;
    }
    if (event.type == SDL_RENDER_TARGETS_RESET) {
        engine_.device().restoreTargets();
        return true;
    }
    return false;
}

void DesktopInput::handlePlayerEvent(const SDL_Event& event) {
    // The app in the background hears no input, as a phone's does not. A window still gets
    // clicks without its focus (under X with no window manager nothing gives it back): they
    // used to reach the frozen game, so a tap on CONTINUE asked for an ad that no frame drew
    // and the next taps went into it unseen. A press there brings the app back instead, as
    // a click that focuses a window does, and acts on nothing.
    if (background_ && (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN)) {
        setBackground(false);
        return;
    }
    if (background_ && event.type == SDL_KEYDOWN)
        return;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
            handleMouse(event);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event);
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat)
                sink_.pressEscape();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    setBackground(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    setBackground(false);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void DesktopInput::handleMouse(const SDL_Event& event) {
    const bool motion = event.type == SDL_MOUSEMOTION;
    const Uint32 windowId = motion ? event.motion.windowID : event.button.windowID;
    int winW = 1, winH = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId))
        SDL_GetWindowSize(w, &winW, &winH);
    const eng::Size out = engine_.device().outputPixels();
    // Window coordinates to output pixels (they differ on high-density screens).
    auto toDesign = [&](int x, int y) {
        return engine_.outputToDesign(eng::Vec2(static_cast<float>(x) * out.width / float(winW),
                                                static_cast<float>(y) * out.height / float(winH)));
    };
    if (motion) {
        if (activeFinger_ == kMouse && sink_.touching())
            sink_.touchMove(toDesign(event.motion.x, event.motion.y));
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT)
        return;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (event.button.which != SDL_TOUCH_MOUSEID && !sink_.touching()) {
            activeFinger_ = kMouse;
            sink_.touchDown(toDesign(event.button.x, event.button.y));
        }
    } else if (activeFinger_ == kMouse && sink_.touching()) {
        sink_.touchUp(toDesign(event.button.x, event.button.y));
    }
}

void DesktopInput::handleFinger(const SDL_Event& event) {
    const long long finger = static_cast<long long>(event.tfinger.fingerId);
    const eng::Size out = engine_.device().outputPixels();
    const eng::Vec2 p = engine_.outputToDesign(
        eng::Vec2(event.tfinger.x * out.width, event.tfinger.y * out.height));
    if (event.type == SDL_FINGERDOWN && !sink_.touching()) {
        activeFinger_ = finger;
        sink_.touchDown(p);
    } else if (finger == activeFinger_ && sink_.touching()) {
        if (event.type == SDL_FINGERMOTION)
            sink_.touchMove(p);
        if (event.type == SDL_FINGERUP)
            sink_.touchUp(p);
    }
}
