#include "desktop/CommandLine.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "engine/base/NumberText.h"
#include "host/InputScript.h"

namespace {

template <class T>
bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = eng::fromChars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

const char* CommandLine::usage() {
    return "Usage: tessavil [options]\n"
           "\n"
           "  --headless          run without a window (draws offscreen, no sound device)\n"
           "  --frames N          stop after N frames of 1/60 s\n"
           "  --screenshot FILE   save the last frame as a PNG when the run ends\n"
           "  --seed N            seed the game's random generator (a run then repeats exactly)\n"
           "  --save-dir DIR      keep the saved progress in DIR instead of the user data folder\n"
           "  --assets PATH       read the game's assets from PATH: a folder, or a zip archive\n"
           "                      (a file ending in .zip), as a phone app reads its package\n"
           "  --visible-height N  a screen N design points tall across the game's 320 (480 to\n"
           "                      800; 569, the phone's 9:16, by default)\n"
           "  --autoplay[=BOT]    let a bot aim and fire (and replay after each loss); BOT is\n"
           "                      planner (the default: tries angles before each volley) or\n"
           "                      random\n"
           "  --games N           with --autoplay: stop after N games\n"
           "  --skin N            with --autoplay: equip skin N (1-6) at the start of each game\n"
           "  --volley-limit N    with --autoplay: end a game after N volleys (pause, replay)\n"
           "  --stats FILE        with --autoplay: write one CSV row per game to FILE\n"
           "  --stats-volleys FILE  with --autoplay: write one CSV row per volley to FILE\n"
           "  --record FILE       write every input of the run to FILE (see the README)\n"
           "  --replay FILE       play a recorded or hand-written input file, then run --frames\n"
           "                      N more frames (0 by default) and exit\n"
           "  --dump FILE         write the state of the run as JSON when it ends\n"
           "  --ads=on|none       show stand-in ads when the game asks (on, the default) or\n"
           "                      answer that no ad is available (a recording keeps it)\n"
           "  --renderer NAME     draw the window with SDL's software, opengl or opengles2\n"
           "                      renderer (by default its first accelerated one, on Linux\n"
           "                      opengl); the run prints which one it got\n"
           "  --gallery           show the engine's gallery of sprites, labels and widgets\n"
           "  --help              show this text\n"
           "  --version           show the game's version and its libraries' versions\n"
           "\n"
           "Playing in a window: drag from the launcher to aim and release to fire. Escape\n"
           "pauses (on the pause screen it continues, in the shop it goes back); losing focus\n"
           "or minimising the window pauses the game until it comes back.\n"
           "\n"
           "Progress is saved in progress.kv in the per-user data folder\n"
           "($XDG_DATA_HOME/Tessavil/Tessavil/, by default ~/.local/share/Tessavil/Tessavil/),\n"
           "or in the --save-dir folder. The last 10 runs in a window keep their input in its\n"
           "recordings/ folder: --replay plays one again (attach it to a bug report).\n";
}

CommandLine CommandLine::parse(int argc, char** argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                cl.error = std::string(arg) + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--version") {
            cl.version = true;
        } else if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--gallery") {
            cl.gallery = true;
        } else if (arg == "--autoplay" || arg.starts_with("--autoplay=")) {
            cl.autoplay = true;
            if (arg != "--autoplay") {
                const std::string_view bot = arg.substr(11);
                if (bot != "planner" && bot != "random") {
                    cl.error =
                        "--autoplay: '" + std::string(bot) + "' is not 'planner' or 'random'";
                    return cl;
                }
                cl.strategy = bot;
            }
        } else if (arg == "--skin") {
            const char* v = value("a skin number");
            if (!v)
                return cl;
            if (!parseNumber(std::string_view(v), cl.skin) || cl.skin < 1 || cl.skin > 6) {
                cl.error = "--skin: '" + std::string(v) + "' is not a skin from 1 to 6";
                return cl;
            }
        } else if (arg.starts_with("--ads=")) {
            const std::string_view mode = arg.substr(6);
            if (mode != "on" && mode != "none") {
                cl.error = "--ads: '" + std::string(mode) + "' is not 'on' or 'none'";
                return cl;
            }
            cl.ads = mode == "on";
        } else if (arg == "--renderer") {
            const char* v = value("a renderer name");
            if (!v)
                return cl;
            const std::string_view name = v;
            if (name != "software" && name != "opengl" && name != "opengles2") {
                cl.error = "--renderer: '" + std::string(name) +
                           "' is not 'software', 'opengl' or 'opengles2'";
                return cl;
            }
            cl.renderer = name;
        } else if (arg == "--visible-height") {
            const char* v = value("a number");
            if (!v)
                return cl;
            if (!parseNumber(std::string_view(v), cl.visibleHeight) ||
                cl.visibleHeight < kMinVisibleHeight || cl.visibleHeight > kMaxVisibleHeight) {
                cl.error = "--visible-height: '" + std::string(v) + "' is not a number from " +
                           std::to_string(kMinVisibleHeight) + " to " +
                           std::to_string(kMaxVisibleHeight);
                return cl;
            }
        } else if (arg == "--volley-limit") {
            const char* v = value("a number");
            if (!v)
                return cl;
            if (!parseNumber(std::string_view(v), cl.volleyLimit) || cl.volleyLimit < 1) {
                cl.error = "--volley-limit: '" + std::string(v) + "' is not a number from 1 up";
                return cl;
            }
        } else if (arg == "--frames" || arg == "--games" || arg == "--seed") {
            const char* v = value("a number");
            if (!v)
                return cl;
            bool ok = false;
            if (arg == "--frames") {
                ok = parseNumber(v, cl.frames) && cl.frames >= 0;
                const bool digits = *v != '\0' && std::string_view(v).find_first_not_of(
                                                      "0123456789") == std::string_view::npos;
                if (digits && (!ok || cl.frames > InputScript::kMaxFrame)) {
                    cl.error = "--frames: " + std::string(v) + " is more than " +
                               std::to_string(InputScript::kMaxFrame) +
                               " frames (about 19 days of game time)";
                    return cl;
                }
            }
            if (arg == "--games") {
                ok = parseNumber(v, cl.games) && cl.games >= 0;
                if (ok && cl.games == 0) {
                    cl.error =
                        "--games: give a number of games from 1 up (without --games the "
                        "bot plays on)";
                    return cl;
                }
            }
            if (arg == "--seed") {
                uint32_t seed = 0;
                if (!parseNumber(v, seed)) {
                    cl.error = "--seed: '" + std::string(v) +
                               "' is not a seed (a whole number from 0 to 4294967295)";
                    return cl;
                }
                cl.seed = seed;
                ok = true;
            }
            if (!ok) {
                cl.error = std::string(arg) + ": '" + v + "' is not a valid number";
                return cl;
            }
        } else if (arg == "--screenshot" || arg == "--save-dir" || arg == "--assets" ||
                   arg == "--record" || arg == "--replay" || arg == "--dump" || arg == "--stats" ||
                   arg == "--stats-volleys") {
            const bool isDir = arg == "--save-dir";
            const char* v = value(isDir               ? "a directory"
                                  : arg == "--assets" ? "a folder or a .zip archive"
                                                      : "a file name");
            if (!v)
                return cl;
            if (*v == '\0') {
                cl.error = std::string(arg) + " needs a non-empty value";
                return cl;
            }
            if (arg == "--screenshot")
                cl.screenshot = v;
            if (arg == "--save-dir")
                cl.saveDir = v;
            if (arg == "--assets")
                cl.assetDir = v;
            if (arg == "--record")
                cl.record = v;
            if (arg == "--replay")
                cl.replay = v;
            if (arg == "--dump")
                cl.dump = v;
            if (arg == "--stats")
                cl.stats = v;
            if (arg == "--stats-volleys")
                cl.statsVolleys = v;
        } else {
            cl.error = "unknown option '" + std::string(arg) + "' (see --help)";
            return cl;
        }
    }
    if (cl.headless && !cl.renderer.empty() && cl.renderer != "software") {
        cl.error =
            "--renderer chooses the window's renderer: --headless always draws with "
            "software";
    } else if (cl.skin > 0 && !cl.record.empty()) {
        // The skin is equipped by writing the saved progress, which a recording does not hold.
        cl.error = "--skin cannot be combined with --record (a replay would not equip it)";
    } else if (!cl.replay.empty() && (cl.autoplay || !cl.record.empty())) {
        cl.error = "--replay cannot be combined with --autoplay or --record";
    } else if (cl.games > 0 && !cl.autoplay) {
        cl.error = "--games counts the bot's games: give it with --autoplay";
    } else if (!cl.autoplay && (cl.skin > 0 || cl.volleyLimit > 0 || !cl.stats.empty() ||
                                !cl.statsVolleys.empty())) {
        cl.error =
            "--skin, --volley-limit, --stats and --stats-volleys are about the bot's games: "
            "give them with --autoplay";
    }
    return cl;
}
