#include "desktop/Program.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "desktop/DesktopInput.h"
#include "desktop/GalleryScene.h"
#include "desktop/StandInAdService.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/headless/RecordingAudioBackend.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/device/SdlWindowDevice.h"
#include "engine/platform/AssetSource.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/runtime/Engine.h"
#include "game/app/AppEntry.h"
#include "host/AutoPlayer.h"
#include "host/FlightRecorder.h"
#include "host/FramePacer.h"
#include "host/Game.h"
#include "host/GameStats.h"
#include "host/InputScript.h"
#include "host/InputSink.h"
#include "host/PlatformAdService.h"
#include "host/StateDump.h"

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

// Where the assets are: --assets, then $TESSAVIL_ASSETS, then share/tessavil beside the folder
// of the program's own binary (an install tree, wherever it was moved), and the build tree's
// folder last, only for a binary that still sits in its build tree: an installed program whose
// assets are gone names the folder it looked in rather than running from some build tree.
std::string assetDir(const CommandLine& cl) {
    if (!cl.assetDir.empty())
        return cl.assetDir;
    if (const char* env = std::getenv("TESSAVIL_ASSETS"); env && *env)
        return env;
#ifndef __EMSCRIPTEN__
    if (char* base = SDL_GetBasePath()) {
        namespace fs = std::filesystem;
        std::error_code ec;
        // SDL's path ends with a '/', so its parent is the binary's own folder.
        const fs::path bin = fs::weakly_canonical(fs::path(base).parent_path(), ec);
        SDL_free(base);
        const fs::path installed = bin.parent_path() / "share" / "tessavil";
        const fs::path build = fs::weakly_canonical(TESS_BUILD_DIR, ec);
        const auto [b, _] = std::mismatch(build.begin(), build.end(), bin.begin(), bin.end());
        if (fs::is_directory(installed, ec) || b != build.end())
            return installed.string();
    }
#endif
    return TESS_ASSET_DIR;
}

// Launches the game; false, with one line naming the file at fault, when the asset folder or the
// sheet it cannot start without (or its texture) cannot be used, or when it does not launch.
bool launchGame(Game& game, eng::Engine& engine, std::FILE* err) {
    std::string why;
    const Game::Launch launched = game.launch(why);
    if (launched == Game::Launch::Started)
        return true;
    std::error_code ec;
    const bool noFolder = launched == Game::Launch::NoStartSheet &&
                          !eng::services().assets->isArchive() &&
                          !std::filesystem::is_directory(engine.config().assetRoot, ec);
    std::fprintf(err, "tessavil: %s%s\n", why.c_str(), noFolder ? " (see --assets)" : "");
    return false;
}

void showGallery(eng::Director& director) {
    AppEntry::setUpView(director);
    director.runWithScene(GalleryScene::create());
}

// The whole of a replay file; false with `why` when it is not a regular file, is larger than a
// recording can be, or cannot be read. Checked before opening: a pipe would block the open and
// a device never ends.
bool readReplayFile(const std::string& path, std::string& text, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        why = "is a directory, not a file";
        return false;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        why = "is not a regular file (a device, pipe or socket)";
        return false;
    }
    const auto tooLarge = [&] {
        why = "is larger than " + std::to_string(InputScript::kMaxBytes >> 20) +
              " MB, more than a recording of days of play";
        return false;
    };
    if (fs::exists(status) && fs::file_size(path, ec) > InputScript::kMaxBytes && !ec)
        return tooLarge();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    // The file may grow after the check: read no more than the limit allows.
    std::vector<char> chunk(size_t{1} << 16);
    text.clear();
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<size_t>(in.gcount()));
        if (text.size() > InputScript::kMaxBytes)
            return tooLarge();
    }
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

// Loads and checks a replay file before anything runs, so a refused run saves nothing.
bool loadReplay(const std::string& path, InputScript& script, std::FILE* err) {
    std::string text;
    std::string why;
    if (!readReplayFile(path, text, why)) {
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

// Makes the --save-dir folder if needed; false, naming it and why, when progress could not be
// saved there.
bool saveDirUsable(const std::string& dir, std::FILE* err) {
    std::error_code ec;
    std::string why;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
        why = "is not a folder";
    } else if (std::filesystem::create_directories(dir, ec); ec) {
        why = "cannot be created: " + ec.message();
    } else if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        why = std::string("cannot be written: ") + std::strerror(errno);
    }
    if (why.empty())
        return true;
    std::fprintf(err, "tessavil: the save folder %s %s\n", dir.c_str(), why.c_str());
    return false;
}

#ifndef __EMSCRIPTEN__
// Starts the run's flight recording in the data folder's recordings; a folder that cannot be
// written costs the recording only, said in one line.
void startFlightRecording(InputSink& input, const InputScript& start, const std::string& dataDir,
                          std::FILE* err) {
    if (dataDir.empty())
        return;
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    std::string why;
    const std::string path = FlightRecorder::nextRecording(dataDir, now, why);
    if (path.empty() || !input.keepFlightRecording(path, start, FlightRecorder::kMaxBytes, why))
        std::fprintf(err, "tessavil: this run is not recorded: %s\n", why.c_str());
}
#endif

// How the engine is set up for `cl`; a replay's seed and screen size come from its file.
eng::EngineConfig engineConfig(const CommandLine& cl, const InputScript* replay, std::FILE* err) {
    // A replay's screen is the recorded one.
    eng::EngineConfig config =
        replay             ? AppEntry::engineConfig(static_cast<int>(replay->visible.height))
        : cl.visibleHeight ? AppEntry::engineConfig(cl.visibleHeight)
                           : AppEntry::engineConfig();
    config.assetRoot = assetDir(cl);
    config.headless = cl.headless;
    config.renderer = cl.renderer;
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
                  const std::vector<std::string>& sounds,
                  const std::vector<SavedWrite>& savedWrites, std::FILE* out, std::FILE* err) {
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
        dump << StateDump::write(engine, sounds, savedWrites);
        if (!dump) {
            std::fprintf(err, "tessavil: could not write the dump %s\n", cl.dump.c_str());
            ok = false;
        }
    }
    return ok;
}

// Runs frames until the run is over: the window closed, the replay's input used up and
// `extraFrames` more run (with no replay: `extraFrames` run, if set), the bot done, or no scene
// left. `replay` feeds its events on their frames; `bot` (null when none plays) acts first.
void playFrames(eng::Engine& engine, DesktopInput& window, InputSink& input,
                const InputScript* replay, AutoPlayer* bot, long extraFrames, std::FILE* err) {
    size_t nextEvent = 0;
    FramePacer pacer;
    const auto replayUsedUp = [&] { return replay && nextEvent == replay->events.size(); };
    for (;;) {
        if (engine.window() && !window.pump())
            break;
        if (replay) {
            while (nextEvent < replay->events.size() &&
                   replay->events[nextEvent].frame <= engine.frames()) {
                input.feed(replay->events[nextEvent++]);
            }
            // A difference, not a sum: neither side can overflow whatever --frames holds.
            if (replayUsedUp() && engine.frames() - replay->endFrame >= extraFrames)
                break;
        }
        if (input.recording() && engine.frames() >= InputScript::kMaxFrame) {
            // Later frames could not be read back; the run itself goes on.
            input.finishRecording();
            std::fprintf(err,
                         "tessavil: the recording stops at frame %ld, the last a script "
                         "may name\n",
                         InputScript::kMaxFrame);
        }
        if (bot) {
            bot->beforeFrame();
            if (bot->finished())
                break;
        }
        const long framesBefore = engine.frames();
        engine.frame();
        // No frame counts in the background: with the file used up, nothing can end it.
        if (replayUsedUp() && engine.frames() == framesBefore)
            break;
        if (!replay && extraFrames > 0 && engine.frames() >= extraFrames)
            break;
        if (engine.director().getSceneStackSize() == 0)
            break;
        if (engine.window())
            pacer.wait(engine);
    }
}

// The engine could not start: says why, and how to play without a display when that is the
// reason. Returns the exit status.
int engineFailed(const CommandLine& cl, const eng::Engine& engine, std::FILE* err) {
    std::fprintf(err, "tessavil: %s\n", engine.error().c_str());
    // The way to play without a display; a headless run failed for another reason (an asset
    // archive that cannot be opened), which the line above names.
    if (!cl.headless) {
        std::fprintf(err,
                     "  for example: tessavil --headless --frames 600 --screenshot shot.png\n");
    }
    return 1;
}

// The recorded progress a replay starts from, put into the store in memory.
void restoreProgress(eng::KeyValueStore& store, const InputScript& replay) {
    for (const auto& [key, value] : replay.saved) {
        if (const auto* number = std::get_if<int32_t>(&value)) {
            store.setInteger(key, *number);
        } else {
            store.setBool(key, std::get<bool>(value));
        }
    }
}

// What the dump reports of the run as it goes: the sounds asked for and the saved-progress writes
// (kept only when a dump is asked for: a run without one would grow them for nothing). The
// headless audio keeps no list of its calls either, which nobody reads here. Declared after the
// engine: the observers go before the lists do.
class RunRecords {
  public:
    RunRecords(eng::Engine& engine, bool kept) : engine_(engine) {
        if (kept) {
            engine.audio().setPlayObserver([this](const std::string& name, bool music) {
                sounds.push_back(music ? "music:" + name : name);
            });
            engine.store().setWriteObserver(
                [this](const std::string& key, const eng::KeyValueStore::Value& v) {
                    savedWrites.push_back({key, v, engine_.frames()});
                });
        }
        if (eng::RecordingAudioBackend* recording = engine.recordedAudio())
            recording->keepCalls(false);
    }
    ~RunRecords() {
        engine_.store().setWriteObserver({});
        engine_.audio().setPlayObserver({});
    }
    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;

    std::vector<std::string> sounds;
    std::vector<SavedWrite> savedWrites;

  private:
    eng::Engine& engine_;
};

// Shows the gallery, or launches the game once the sheet it cannot start without loads; false,
// said in one line, when the game cannot start.
bool startScene(const CommandLine& cl, Game& game, eng::Engine& engine, std::FILE* err) {
    if (cl.gallery) {
        showGallery(engine.director());
        return true;
    }
    return launchGame(game, engine, err);
}

// False, naming the line of the file, when the game did not get the screen the replay recorded.
bool replayScreenHonoured(const CommandLine& cl, const InputScript& replay, eng::Engine& engine,
                          std::FILE* err) {
    const eng::Size got = engine.director().getVisibleSize();
    if (got == replay.visible)
        return true;
    std::fprintf(err,
                 "tessavil: %s: line %d: the visible size %g x %g cannot be honoured here (the "
                 "game got %g x %g)\n",
                 cl.replay.c_str(), replay.visibleLine, replay.visible.width, replay.visible.height,
                 got.width, got.height);
    return false;
}

// The header of this run's recordings: its seed, its screen and the progress it started from.
InputScript recordingStart(
    eng::Engine& engine,
    const std::vector<std::pair<std::string, eng::KeyValueStore::Value>>& startingProgress) {
    InputScript start;
    start.seed = engine.random().seed();
    start.visible = engine.director().getVisibleSize();
    for (const auto& entry : startingProgress) start.saved.push_back(entry);
    return start;
}

// Connects the input to the ads and to the recordings the run keeps: the flight recording of a
// window run, and --record. False, said in one line, when --record cannot be written.
bool connectInput(const CommandLine& cl, eng::Engine& engine, InputSink& input,
                  StandInAdService& ads, const InputScript& start, const std::string& saveDir,
                  std::FILE* err) {
#ifndef __EMSCRIPTEN__
    // Every game played in a window keeps its input, so whatever the player saw replays. Not in
    // a browser: its save folder lives in the page's storage, where nobody could attach a
    // recording to a report, and each copy of it to IndexedDB would carry them all.
    if (engine.window() && cl.replay.empty() && !cl.gallery)
        startFlightRecording(input, start, saveDir, err);
#else
    (void)engine;
    (void)saveDir;
#endif
    input.beforeEachEvent([&ads] { ads.reportClosedAd(); });
    input.onAdEvent([&ads](const InputEvent& event) {
        if (event.kind == InputEvent::Kind::Reward) {
            // As the app's Java side reports it: from its own thread, so through the queue.
            ads.rewards().postNumbered(event.rewardKind, event.rewardResult);
        } else {
            ads.setAvailability(event.ads);
        }
    });
    if (!cl.record.empty()) {
        std::string why;
        if (!input.record(cl.record, start, why)) {
            std::fprintf(err, "tessavil: %s\n", why.c_str());
            return false;
        }
    }
    // A replay then finds the ads as they were, whatever its own --ads.
    if (input.recording() && ads.availability() != AdAvailability::On)
        input.setAds(ads.availability());
    return true;
}

// Gives the bot the command line's strategy, skin and volley limit, and the statistics files;
// false, said in one line, when those cannot be opened.
bool setUpBot(const CommandLine& cl, eng::Engine& engine, AutoPlayer& bot, GameStats& stats,
              std::FILE* err) {
    const BotStrategy strategy =
        AutoPlayer::strategyNamed(cl.strategy).value_or(BotStrategy::Planner);
    bot.setStrategy(strategy);
    bot.equipSkinEachGame(cl.skin);
    bot.setVolleyLimit(cl.volleyLimit);
    if (cl.stats.empty() && cl.statsVolleys.empty())
        return true;
    std::string why;
    if (!stats.open(cl.stats, cl.statsVolleys, why)) {
        std::fprintf(err, "tessavil: %s\n", why.c_str());
        return false;
    }
    stats.setRun(engine.random().seed(), AutoPlayer::nameOf(strategy));
    bot.setStats(&stats);
    return true;
}

// Ends the files the run wrote as it went (the recordings, the statistics); false when one of
// the run's own could not be written. The flight recording's failure is said, but the run itself
// went well.
bool finishFiles(const CommandLine& cl, InputSink& input, GameStats& stats,
                 const std::string& saveDir, std::FILE* err) {
    input.finishRecording();
    bool written = true;
    if (const int error = input.recordingError()) {
        std::fprintf(err, "tessavil: the recording %s could not be written: %s\n",
                     cl.record.c_str(), std::strerror(error));
        written = false;
    }
    if (const int error = input.flightRecordingError()) {
        std::fprintf(err, "tessavil: this run's recording in %s could not be written: %s\n",
                     FlightRecorder::folderIn(saveDir).c_str(), std::strerror(error));
    }
    if (std::string why; !stats.close(why)) {
        std::fprintf(err, "tessavil: %s\n", why.c_str());
        written = false;
    }
    return written;
}

// Prints the bot's summary; false, saying why, when it gave up.
bool botFinished(const eng::Engine& engine, const AutoPlayer& bot, std::FILE* out, std::FILE* err) {
    bot.printSummary(out);
    if (bot.failure().empty())
        return true;
    std::fprintf(err, "tessavil: autoplay gave up at frame %ld: %s\n", engine.frames(),
                 bot.failure().c_str());
    return false;
}

}  // namespace

int Program::run(const CommandLine& cl, std::FILE* out, std::FILE* err) {
    InputScript replay;
    const bool replaying = !cl.replay.empty();
    if (replaying && !loadReplay(cl.replay, replay, err))
        return 2;
    // A replay never touches the save folder; any other run must be able to save there.
    if (!replaying && !cl.saveDir.empty() && !saveDirUsable(cl.saveDir, err))
        return 2;

    const eng::EngineConfig config = engineConfig(cl, replaying ? &replay : nullptr, err);
    eng::Engine engine(config);
    if (!engine.ok())
        return engineFailed(cl, engine, err);
    if (eng::SdlWindowDevice* window = engine.window())
        std::fprintf(out, "renderer: %s\n", window->rendererName().c_str());
    restoreProgress(engine.store(), replay);
    const auto startingProgress = engine.store().entries();
    RunRecords records(engine, !cl.dump.empty());

    // Declared after the engine, so its overlay is gone before the engine is.
    StandInAdService ads(engine, cl.ads);
    // The platform's own ad network, where it has one, in front of the stand-in.
    const std::unique_ptr<AdService> platformAds = platformAdService(ads);
    // Declared after the engine too: the app goes first, as its destructor shuts down this
    // engine's audio.
    Game game(engine);
    if (!startScene(cl, game, engine, err))
        return 1;
    if (replaying && !replayScreenHonoured(cl, replay, engine, err))
        return 2;

    InputSink input(engine);
    if (!connectInput(cl, engine, input, ads, recordingStart(engine, startingProgress),
                      config.saveDir, err))
        return 1;
    AutoPlayer bot(engine, input, cl.games, cl.headless, out);
    GameStats stats;
    if (!setUpBot(cl, engine, bot, stats, err))
        return 1;
    // A replay's input, focus changes included, is the file's alone; the window still closes.
    DesktopInput window(engine, input, !replaying);
    const bool botPlays = cl.autoplay && !cl.gallery;
    playFrames(engine, window, input, replaying ? &replay : nullptr, botPlays ? &bot : nullptr,
               cl.frames, err);

    const bool written = finishFiles(cl, input, stats, config.saveDir, err);
    const bool botDone = !botPlays || botFinished(engine, bot, out, err);
    const bool outputs = writeOutputs(cl, engine, records.sounds, records.savedWrites, out, err);
    return outputs && written && botDone ? 0 : 1;
}
