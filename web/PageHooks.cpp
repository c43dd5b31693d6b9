#include "web/PageHooks.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Engine.h"
#include "game/app/GameView.h"
#include "host/JsonWriter.h"
#include "host/StateDump.h"
#include "web/FrameCapture.h"

namespace {

// The last frame captured for the browser benchmark.
FrameCapture captured;

// The page's only view of the program: set between frames, while the program waits for the
// page's next animation frame.
eng::Engine* attached = nullptr;

// The first visible sprite showing `frame` under `node`, depth first.
eng::Sprite* visibleSprite(eng::Node* node, const std::string& frame) {
    if (!node || !node->isVisible())
        return nullptr;
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node);
        sprite && sprite->getSpriteFrameName() == frame)
        return sprite;
    for (eng::Node* child : node->getChildren()) {
        if (eng::Sprite* found = visibleSprite(child, frame))
            return found;
    }
    return nullptr;
}

void point(JsonWriter& json, const char* name, eng::Vec2 p) {
    json.key(name);
    json.beginArray();
    json.value(double(p.x));
    json.value(double(p.y));
    json.endArray();
}

const char* screenName(GameScreen screen) {
    switch (screen) {
        case GameScreen::None:
            return "none";
        case GameScreen::Loading:
            return "loading";
        case GameScreen::Menu:
            return "menu";
        case GameScreen::Play:
            return "play";
        case GameScreen::Shop:
            return "shop";
        case GameScreen::Pause:
            return "pause";
        case GameScreen::GameOver:
            return "gameover";
        case GameScreen::Other:
            return "other";
    }
    return "other";
}

}  // namespace

void PageHooks::attach(eng::Engine* engine) {
    if (engine && engine != attached) {
        engine->setDrawPhaseObserver(
            [](eng::Engine::DrawPhase phase) { drawPhase(phase, emscripten_get_now()); });
    }
    attached = engine;
}

void PageHooks::drawPhase(eng::Engine::DrawPhase phase, double ms) {
    switch (phase) {
        case eng::Engine::DrawPhase::Drawing:
            drawingAt = ms;
            break;
        case eng::Engine::DrawPhase::Presenting:
            presentingAt = ms;
            break;
        case eng::Engine::DrawPhase::Drawn:
            drawnAt = ms;
            break;
    }
}

void PageHooks::frameEnded(double ms) {
    if (started < 0)
        return;
    if (framesToLog > 0 && attached) {
        FrameCost cost;
        cost.total = ms - started;
        // Only a frame drawn once, in order, splits into its phases.
        if (started <= drawingAt && drawingAt <= presentingAt && presentingAt <= drawnAt) {
            cost.logic = drawingAt - started + (ms - drawnAt);
            cost.draw = presentingAt - drawingAt;
            cost.present = drawnAt - presentingAt;
        }
        cost.inFlight = GameView(attached->director()).volley().inFlight;
        frameLog.push_back(cost);
        --framesToLog;
    }
    if (timedFrames == kTimedFrames) {
        frameMsTotal -= frameMsTotal / timedFrames;
        --timedFrames;
    }
    frameMsTotal += ms - started;
    ++timedFrames;
}

extern "C" {

/// The state as JSON, as --dump writes it (without the list of sounds played); "{}" before the
/// game runs. The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tess_state() {
    static std::string text;
    text = attached ? StateDump::write(*attached, {}) : std::string("{}");
    return text.c_str();
}

/// What a player sees, as JSON: the screen, whether a release would fire, the score, the volley,
/// the aim origin and the visible size (design points, y up), and where the sprite showing
/// `frame` (may be empty) has its centre, null when none is shown. "{}" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* tess_view(const char* frame) {
    static std::string text;
    if (!attached) {
        text = "{}";
        return text.c_str();
    }
    eng::Director& director = attached->director();
    const GameView view(director);
    JsonWriter json;
    json.beginObject();
    json.key("screen");
    json.value(screenName(view.screen()));
    json.key("mayAim");
    json.value(view.mayAim());
    json.key("score");
    json.value(view.score());
    json.key("ballTotal");
    json.value(view.ballTotal());
    const GameVolley volley = view.volley();
    json.key("inFlight");
    json.value(volley.inFlight);
    json.key("launching");
    json.value(volley.launching);
    point(json, "aimOrigin", view.launch().aimOrigin);
    const eng::Size visible = director.getVisibleSize();
    point(json, "visible", eng::Vec2(visible.width, visible.height));
    json.key("frame");
    eng::Sprite* sprite = frame ? visibleSprite(director.getRunningScene(), frame) : nullptr;
    if (sprite) {
        const eng::Size size = sprite->getContentSize();
        const eng::Vec2 centre =
            sprite->convertToWorldSpace(eng::Vec2(size.width / 2.f, size.height / 2.f));
        json.beginArray();
        json.value(double(centre.x));
        json.value(double(centre.y));
        json.endArray();
    } else {
        json.null();
    }
    json.endObject();
    text = json.text();
    return text.c_str();
}

/// Runs `frames` frames (1 to 600) per animation frame from now on, as fast as they go, to
/// fast-forward game time; 1 goes back to real time. Out of range is ignored.
EMSCRIPTEN_KEEPALIVE void tess_set_burst(int frames) {
    if (frames >= 1 && frames <= 600) {
        PageHooks::burst = frames;
        PageHooks::burstUntil = -1;
        PageHooks::burstDrawnFrom = -1;
    }
}

/// Fast-forwards (600 frames per animation frame, none of them drawn but the last of each) until
/// the game has run `frame` frames, then goes back to real time: a benchmark reaches a recorded
/// moment at once and exactly. A frame already run goes back at once. From `drawnFrom` frames on
/// (when not negative) every frame is drawn, so what drawing keeps (the label pictures) is made
/// as it is in play rather than in the frames timed next.
EMSCRIPTEN_KEEPALIVE void tess_burst_until(int frame, int drawnFrom) {
    PageHooks::burst = 600;
    PageHooks::burstUntil = frame;
    PageHooks::burstDrawnFrom = drawnFrom;
}

/// The page was hidden (0) or shown again (1). Hidden, the game goes to the background as it
/// does when a phone puts the app away (sound paused, progress saved, no frame counts); shown
/// again it comes back, unless something else (the window losing focus) keeps it away.
EMSCRIPTEN_KEEPALIVE void tess_page_visible(int visible) {
    if (!attached)
        return;
    if (!visible && !attached->isWindowAway()) {
        attached->enterBackground();
        PageHooks::hiddenAway = true;
    } else if (visible && PageHooks::hiddenAway) {
        PageHooks::hiddenAway = false;
        attached->enterForeground();
    }
}

/// Mean milliseconds of the last frames run (input, game time and drawing; at most the last
/// 120 frames), and resets the measurement; -1 when no frame ran since the last call.
EMSCRIPTEN_KEEPALIVE double tess_frame_ms() {
    if (PageHooks::timedFrames == 0)
        return -1;
    const double mean = PageHooks::frameMsTotal / PageHooks::timedFrames;
    PageHooks::frameMsTotal = 0;
    PageHooks::timedFrames = 0;
    return mean;
}

/// Logs the cost of each of the next `frames` frames (1 to 4096), starting the log afresh; any
/// other count stops logging and keeps what was logged.
EMSCRIPTEN_KEEPALIVE void tess_log_frames(int frames) {
    if (frames < 1 || frames > PageHooks::kMaxLogged) {
        PageHooks::framesToLog = 0;
        return;
    }
    PageHooks::frameLog.clear();
    PageHooks::frameLog.reserve(static_cast<size_t>(frames));
    PageHooks::framesToLog = frames;
}

/// The frames logged so far, one line each: "inFlight total logic draw present" (ms; the
/// phases -1 for a frame that drew nothing). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tess_frame_log() {
    static std::string text;
    text.clear();
    char line[128];
    for (const PageHooks::FrameCost& c : PageHooks::frameLog) {
        std::snprintf(line, sizeof line, "%d %.4f %.4f %.4f %.4f\n", c.inFlight, c.total, c.logic,
                      c.draw, c.present);
        text += line;
    }
    return text.c_str();
}

/// Draws the running frame once more and captures it as a bare SDL program's copies (see
/// FrameCapture): the list as text, or "error: " and why. Valid until the next capture.
EMSCRIPTEN_KEEPALIVE const char* tess_capture() {
    static std::string text;
    std::string why;
    if (!attached)
        text = "error: the game is not running";
    else
        text = captured.capture(*attached, why) ? captured.list() : "error: " + why;
    return text.c_str();
}

/// The pixels of the last capture (its textures, then the game's picture) and their size.
EMSCRIPTEN_KEEPALIVE const uint8_t* tess_capture_pixels() {
    return captured.pixels().data();
}
EMSCRIPTEN_KEEPALIVE int tess_capture_bytes() {
    return static_cast<int>(captured.pixels().size());
}
}
