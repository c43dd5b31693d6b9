#include "desktop/Program.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "desktop/AdService.h"
#include "desktop/AutoPlayer.h"
#include "desktop/DesktopInput.h"
#include "desktop/FramePacer.h"
#include "desktop/GalleryScene.h"
#include "desktop/GameStats.h"
#include "desktop/InputScript.h"
#include "desktop/InputSink.h"
#include "desktop/StateDump.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/headless/RecordingAudioBackend.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Engine.h"
#include "game/app/AppEntry.h"
#include "game/app/AppStartup.h"
#include "game/services/AssetNames.h"

namespace {

// Design heights a replay can be given: the width is always 320 with the game's fixed-width
// policy, and the height must make a sensible portrait screen.
constexpr float kDesignWidth = 320.f;
constexpr float kMinDesignHeight = 320.f;
constexpr float kMaxDesignHeight = 1600.f;

std::string defaultSaveDir() {
    char* path = SDL_GetPrefPath("Tessavil", "Tessavil");
    if (!path)
        return {};
    std::string dir = path;
    SDL_free(path);
    return dir;
}

std::string assetDir(const CommandLine& cl) {
    if (!cl.assetDir.empty())
        return cl.assetDir;
    if (const char* env = std::getenv("TESSAVIL_ASSETS"); env && *env)
        return env;
    return TESS_ASSET_DIR;
}

// The menu's buttons, and with them every way into a game, are frames of this sheet: without it
// the game could only show an empty menu for ever. Any other missing picture is drawn empty and
// the game goes on.
constexpr const char* kStartSheet = AssetNames::kMenuSheet.plist;

// Loads the sheet the game cannot start without; false, with one line naming the file at fault,
// when the asset folder or that sheet (or its texture) cannot be used.
bool startSheetLoads(eng::Engine& engine, std::FILE* err) {
    const std::string& root = engine.config().assetRoot;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(err, "tessavil: the asset folder %s does not exist (see --assets)\n",
                     root.c_str());
        return false;
    }
    // The first error says which file failed and how; it goes into the one line printed, and
    // the errors that follow from it are left out.
    std::string firstError;
    engine.log().setSink([&firstError](eng::Log::Level level, const std::string& line) {
        if (level == eng::Log::Level::Error) {
            const size_t tagEnd = line.find(": ");
            if (firstError.empty())
                firstError = tagEnd == std::string::npos ? line : line.substr(tagEnd + 2);
        } else {
            std::fprintf(stderr, "%s/%s\n", eng::Log::levelName(level), line.c_str());
        }
    });
    const bool loaded = eng::services().frames->addSpriteFramesWithFile(kStartSheet);
    engine.log().setSink({});
    if (!loaded) {
        std::fprintf(err, "tessavil: the game cannot start without the sprite sheet %s in %s: %s\n",
                     kStartSheet, root.c_str(), firstError.c_str());
    }
    return loaded;
}

void showGallery(eng::Director& director) {
    AppEntry::setUpView(director);
    director.runWithScene(GalleryScene::create());
}

// The whole of a regular file; false with `why` when it is a folder or cannot be read.
bool readFile(const std::string& path, std::string& text, std::string& why) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        why = "is a directory, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Loads and checks a replay file before anything runs, so a refused run saves nothing.
bool loadReplay(const std::string& path, InputScript& script, std::FILE* err) {
    std::string text;
    std::string why;
    if (!readFile(path, text, why)) {
        std::fprintf(err, "tessavil: the replay file %s %s\n", path.c_str(), why.c_str());
        return false;
    }
    if (!InputScript::parse(text, script, why)) {
        std::fprintf(err, "tessavil: %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    const eng::Size v = script.visible;
    if (v.width != kDesignWidth || v.height != std::floor(v.height) ||
        v.height < kMinDesignHeight || v.height > kMaxDesignHeight) {
        std::fprintf(err,
                     "tessavil: %s: line %d: the visible size %g x %g cannot be honoured (the "
                     "width is always 320 and the height a whole number from 320 to 1600)\n",
                     path.c_str(), script.visibleLine, v.width, v.height);
        return false;
    }
    return true;
}

// How the engine is set up for `cl`; a replay's seed and screen size come from its file.
eng::EngineConfig engineConfig(const CommandLine& cl, const InputScript* replay, std::FILE* err) {
    // A replay's screen is the recorded one.
    eng::EngineConfig config =
        replay             ? AppEntry::engineConfig(static_cast<int>(replay->visible.height))
        : cl.visibleHeight ? AppEntry::engineConfig(cl.visibleHeight)
                           : AppEntry::engineConfig();
    config.assetRoot = assetDir(cl);
    config.headless = cl.headless;
    config.audio = !cl.headless;
    // Headless runs only draw what a screenshot needs.
    config.renderEveryFrame = !cl.headless;
    config.seed = cl.seed;
    if (replay) {
        // A replay never touches the player's progress: it starts from the recorded progress in
        // memory and the dump shows where it ended.
        config.seed = replay->seed;
    } else {
        config.saveDir = cl.saveDir.empty() ? defaultSaveDir() : cl.saveDir;
        if (config.saveDir.empty()) {
            std::fprintf(err, "tessavil: no user data folder; progress will not be saved\n");
        }
    }

    return config;
}

// Writes the screenshot and the dump the command line asked for; false when one failed.
bool writeOutputs(const CommandLine& cl, eng::Engine& engine,
                  const std::vector<std::string>& sounds, std::FILE* out, std::FILE* err) {
    bool ok = true;
    if (!cl.screenshot.empty()) {
        if (engine.screenshot(cl.screenshot)) {
            std::fprintf(out, "screenshot: %s\n", cl.screenshot.c_str());
        } else {
            std::fprintf(err, "tessavil: could not write the screenshot %s\n",
                         cl.screenshot.c_str());
            ok = false;
        }
    }
    if (!cl.dump.empty()) {
        std::ofstream dump(cl.dump, std::ios::binary);
        dump << StateDump::write(engine, sounds);
        if (!dump) {
            std::fprintf(err, "tessavil: could not write the dump %s\n", cl.dump.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int Program::run(const CommandLine& cl, std::FILE* out, std::FILE* err) {
    InputScript replay;
    const bool replaying = !cl.replay.empty();
    if (replaying && !loadReplay(cl.replay, replay, err))
        return 2;

    const eng::EngineConfig config = engineConfig(cl, replaying ? &replay : nullptr, err);
    eng::Engine engine(config);
    if (!engine.ok()) {
        std::fprintf(err, "tessavil: %s\n", engine.error().c_str());
        std::fprintf(err,
                     "  for example: tessavil --headless --frames 600 --screenshot shot.png\n");
        return 1;
    }
    // Records kept for the dump only: a run without one would grow them for nothing.
    std::vector<std::string> sounds;
    if (!cl.dump.empty()) {
        engine.audio().setPlayObserver([&sounds](const std::string& name, bool music) {
            sounds.push_back(music ? "music:" + name : name);
        });
    }
    if (eng::RecordingAudioBackend* recording = engine.recordedAudio())
        recording->keepCalls(false);
    for (const auto& [key, value] : replay.saved) {
        if (const auto* number = std::get_if<int32_t>(&value)) {
            engine.store().setInteger(key, *number);
        } else {
            engine.store().setBool(key, std::get<bool>(value));
        }
    }
    // The start-of-run progress, for the recording's header.
    const auto startingProgress = engine.store().entries();

    // Declared after the engine, so its overlay is gone before the engine is.
    AdService ads(engine, cl.ads);
    appFreshStart();
    // The app goes before its engine: its destructor shuts down this engine's audio.
    struct AppGuard {
        ~AppGuard() { appShutdownEntry(); }
    } appGuard;
    if (cl.gallery) {
        showGallery(engine.director());
    } else {
        if (!startSheetLoads(engine, err))
            return 1;
        appStartupEntry();
        if (!engine.launch()) {
            std::fprintf(err, "tessavil: the game could not start\n");
            return 1;
        }
    }
    if (replaying && engine.director().getVisibleSize() != replay.visible) {
        const eng::Size got = engine.director().getVisibleSize();
        std::fprintf(err,
                     "tessavil: %s: line %d: the visible size %g x %g cannot be honoured "
                     "here (the game got %g x %g)\n",
                     cl.replay.c_str(), replay.visibleLine, replay.visible.width,
                     replay.visible.height, got.width, got.height);
        return 2;
    }

    InputSink input(engine);
    input.beforeEachEvent([&ads] { ads.reportClosedAd(); });
    if (!cl.record.empty()) {
        InputScript header;
        header.seed = engine.random().seed();
        header.visible = engine.director().getVisibleSize();
        for (const auto& entry : startingProgress) header.saved.push_back(entry);
        std::string why;
        if (!input.record(cl.record, header, why)) {
            std::fprintf(err, "tessavil: %s\n", why.c_str());
            return 1;
        }
    }

    AutoPlayer bot(engine, input, cl.games, cl.headless, out);
    const BotStrategy strategy =
        AutoPlayer::strategyNamed(cl.strategy).value_or(BotStrategy::Planner);
    bot.setStrategy(strategy);
    bot.equipSkinEachGame(cl.skin);
    bot.setVolleyLimit(cl.volleyLimit);
    GameStats stats;
    if (!cl.stats.empty() || !cl.statsVolleys.empty()) {
        std::string why;
        if (!stats.open(cl.stats, cl.statsVolleys, why)) {
            std::fprintf(err, "tessavil: %s\n", why.c_str());
            return 1;
        }
        stats.setRun(engine.random().seed(), AutoPlayer::nameOf(strategy));
        bot.setStats(&stats);
    }
    // A replay's input, focus changes included, is the file's alone; the window still closes.
    DesktopInput window(engine, input, !replaying);
    const bool botPlays = cl.autoplay && !cl.gallery;
    size_t nextEvent = 0;
    FramePacer pacer;
    for (;;) {
        if (engine.window() && !window.pump())
            break;
        if (replaying) {
            while (nextEvent < replay.events.size() &&
                   replay.events[nextEvent].frame <= engine.frames()) {
                input.feed(replay.events[nextEvent++]);
            }
            // A difference, not a sum: neither side can overflow whatever --frames holds.
            if (nextEvent == replay.events.size() &&
                engine.frames() - replay.endFrame >= cl.frames) {
                break;
            }
        }
        if (input.recording() && engine.frames() >= InputScript::kMaxFrame) {
            // Later frames could not be read back; the run itself goes on.
            input.finishRecording();
            std::fprintf(err,
                         "tessavil: the recording stops at frame %ld, the last a script "
                         "may name\n",
                         InputScript::kMaxFrame);
        }
        if (botPlays) {
            bot.beforeFrame();
            if (bot.finished())
                break;
        }
        const long framesBefore = engine.frames();
        engine.frame();
        // No frame counts in the background: with the file used up, nothing can end it.
        if (replaying && nextEvent == replay.events.size() && engine.frames() == framesBefore)
            break;
        if (!replaying && cl.frames > 0 && engine.frames() >= cl.frames)
            break;
        if (engine.director().getSceneStackSize() == 0)
            break;
        if (engine.window())
            pacer.wait(engine);
    }
    input.finishRecording();
    bool written = true;
    if (const int error = input.recordingError()) {
        std::fprintf(err, "tessavil: the recording %s could not be written: %s\n",
                     cl.record.c_str(), std::strerror(error));
        written = false;
    }
    if (std::string why; !stats.close(why)) {
        std::fprintf(err, "tessavil: %s\n", why.c_str());
        written = false;
    }
    if (botPlays)
        bot.printSummary(out);
    const bool botGaveUp = botPlays && !bot.failure().empty();
    if (botGaveUp) {
        std::fprintf(err, "tessavil: autoplay gave up at frame %ld: %s\n", engine.frames(),
                     bot.failure().c_str());
    }

    return writeOutputs(cl, engine, sounds, out, err) && written && !botGaveUp ? 0 : 1;
}
