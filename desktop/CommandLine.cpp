/*
 * Turns the program's arguments into a CommandLine and builds two texts, the `--help` output and
 * the README's option table, all from the one constexpr table kOptions. CommandLine::parse looks
 * each argument up with optionNamed, finds its value and hands it to the setter stored in the
 * option's row, which checks it and writes it into the result. A setter answers with an error
 * message, or with an empty string when it accepts; the first message ends the parse. Once every
 * argument has been accepted, combinationError checks the options against each other. A new option
 * therefore needs a row and a setter, plus a rule in combinationError if it depends on another
 * option.
 */
#include "desktop/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "engine/base/NumberText.h"
#include "host/InputScript.h"

namespace {

// Accepts the text only if the number fills it completely: "12abc" stops at the "a", so `ptr` is
// not `end` and the result is false. The type of `out` sets the range that can be read. `out` may
// already have been written when this returns false, so callers must go by the result and not by
// the value.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = eng::fromChars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Where an option's value is: none, the next argument, or after '=' in the same argument
// (always, or only when one is given).
enum class Takes { Nothing, NextArgument, AfterEquals, OptionallyAfterEquals };

// Reads one option's value into the command line; the message when it is refused, else empty.
// `name` is the option as given.
using Apply = std::string (*)(CommandLine& cl, std::string_view name, std::string_view value);

// One option: how it is parsed and how --help and the README's table describe it.
struct Option {
    // The rows of kOptions use designated initializers, which must follow the order of these
    // fields. Fields a row leaves out keep the defaults given here.
    std::string_view name;
    // Another spelling, or empty.
    std::string_view alias = {};
    // What follows the name where the option is shown: " N", "[=BOT]".
    std::string_view shown = {};
    // Decides both which spellings optionNamed accepts and whether parse consumes a second
    // argument.
    Takes takes = Takes::Nothing;
    // What a missing value is called: "--skin needs a skin number".
    std::string_view needs = {};
    // parse calls this without testing it for null, so each row has to set it.
    Apply apply = nullptr;
    // The option's line in --help (wrapped there); empty for one left out of --help and the
    // README.
    std::string_view help = {};
    // Its row in the README's table of options.
    std::string_view readme = {};
};

// The flag is a template argument, so each instance is a plain function that fits the Apply
// pointer in the table and no setter has to be written per flag. Name and value are ignored: an
// option that takes nothing gets a null view.
template <bool CommandLine::*flag>
std::string setFlag(CommandLine& cl, std::string_view, std::string_view) {
    cl.*flag = true;
    return {};
}

// Works like setFlag, for options that store their value as text. The empty string is refused
// because combinationError takes an empty field to mean that the option was not given; `--record
// ""` would otherwise pass unnoticed.
template <std::string CommandLine::*text>
std::string setText(CommandLine& cl, std::string_view name, std::string_view value) {
    if (value.empty())
        return std::string(name) + " needs a non-empty value";
    cl.*text = value;
    return {};
}

// A bare `--autoplay` only switches the bot on and leaves `strategy` as it was, so
// `--autoplay=random --autoplay` still ends up with random.
std::string setAutoplay(CommandLine& cl, std::string_view, std::string_view bot) {
    cl.autoplay = true;
    // Tests for a null view and not for an empty one: optionNamed leaves the view null when there
    // is no "=", while `--autoplay=` gives an empty view that is not null. That one goes on to the
    // check below and is refused.
    if (bot.data() == nullptr)
        return {};
    if (bot != "planner" && bot != "random")
        return "--autoplay: '" + std::string(bot) + "' is not 'planner' or 'random'";
    cl.strategy = bot;
    return {};
}

// optionNamed matches this option only with an "=", so a bare `--ads` is reported as an unknown
// option and never gets here. `--ads=` does arrive, with an empty mode, and is refused.
std::string setAds(CommandLine& cl, std::string_view, std::string_view mode) {
    if (mode != "on" && mode != "none")
        return "--ads: '" + std::string(mode) + "' is not 'on' or 'none'";
    cl.ads = mode == "on";
    return {};
}

// Here `name` is the option's value, the renderer's name, and not the option as given. Only the
// spelling is checked; whether the choice suits `--headless` is left to combinationError, since
// the two may come in either order.
std::string setRenderer(CommandLine& cl, std::string_view, std::string_view name) {
    if (name != "software" && name != "opengl" && name != "opengles2")
        return "--renderer: '" + std::string(name) + "' is not 'software', 'opengl' or 'opengles2'";
    cl.renderer = name;
    return {};
}

// The range test reads cl.skin only after the parse has succeeded, thanks to the short circuit.
// Refusing 0 lets combinationError read `skin > 0` as "a skin was asked for".
std::string setSkin(CommandLine& cl, std::string_view, std::string_view v) {
    if (!parseNumber(v, cl.skin) || cl.skin < 1 || cl.skin > 6)
        return "--skin: '" + std::string(v) + "' is not a skin from 1 to 6";
    return {};
}

// The limits and the message both come from the constants, but the option's help and README texts
// in kOptions spell the range out as 480 to 800. A change to the constants has to be made there by
// hand.
std::string setVisibleHeight(CommandLine& cl, std::string_view, std::string_view v) {
    if (!parseNumber(v, cl.visibleHeight) || cl.visibleHeight < CommandLine::kMinVisibleHeight ||
        cl.visibleHeight > CommandLine::kMaxVisibleHeight) {
        return "--visible-height: '" + std::string(v) + "' is not a number from " +
               std::to_string(CommandLine::kMinVisibleHeight) + " to " +
               std::to_string(CommandLine::kMaxVisibleHeight);
    }
    return {};
}

// There is no upper limit beyond what the field's type holds. As with the skin, 0 is refused, so a
// value above 0 means that the option was given.
std::string setVolleyLimit(CommandLine& cl, std::string_view, std::string_view v) {
    if (!parseNumber(v, cl.volleyLimit) || cl.volleyLimit < 1)
        return "--volley-limit: '" + std::string(v) + "' is not a number from 1 up";
    return {};
}

std::string notANumber(std::string_view name, std::string_view v) {
    return std::string(name) + ": '" + std::string(v) + "' is not a valid number";
}

// Tells two kinds of refusal apart. "200000000" parses but exceeds the limit, and a string of
// digits too long for the field fails to parse; both are all digits and get the "more than"
// message. "-5" parses but is negative, and "abc" does not parse; neither is all digits, so both
// get the "not a valid number" message. 0 is accepted.
std::string setFrames(CommandLine& cl, std::string_view name, std::string_view v) {
    const bool ok = parseNumber(v, cl.frames) && cl.frames >= 0;
    // Only digits, yet refused: a count too large rather than no number at all.
    const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string_view::npos;
    // cl.frames is compared only when `ok` holds, because after a failed parse its value means
    // nothing.
    if (digits && (!ok || cl.frames > InputScript::kMaxFrame)) {
        return "--frames: " + std::string(v) + " is more than " +
               std::to_string(InputScript::kMaxFrame) + " frames (about 19 days of game time)";
    }
    return ok ? std::string() : notANumber(name, v);
}

// Zero is a valid number but gets a message of its own, which tells the user to leave the option
// out for endless play. Negative numbers are refused one step earlier, as not valid.
std::string setGames(CommandLine& cl, std::string_view name, std::string_view v) {
    if (!parseNumber(v, cl.games) || cl.games < 0)
        return notANumber(name, v);
    if (cl.games == 0)
        return "--games: give a number of games from 1 up (without --games the bot plays on)";
    return {};
}

// Parses into a local 32-bit unsigned value, whose type gives the range named in the message, and
// sets cl.seed only on success. A refused seed thus leaves the field as it was.
std::string setSeed(CommandLine& cl, std::string_view, std::string_view v) {
    uint32_t seed = 0;
    if (!parseNumber(v, seed))
        return "--seed: '" + std::string(v) +
               "' is not a seed (a whole number from 0 to 4294967295)";
    cl.seed = seed;
    return {};
}

constexpr std::string_view kFileName = "a file name";

// Every option, in the order --help and the README list them.
constexpr Option kOptions[] = {
    {.name = "--headless",
     .takes = Takes::Nothing,
     .apply = setFlag<&CommandLine::headless>,
     .help = "run without a window (draws offscreen, no sound device)",
     .readme = "no window and no audio device; everything else runs as usual"},
    {.name = "--frames",
     .shown = " N",
     .takes = Takes::NextArgument,
     .needs = "a number",
     .apply = setFrames,
     .help = "stop after N frames of 1/60 s",
     .readme = "stop after N frames (60 frames = one second of game time; at most 100000000)"},
    {.name = "--screenshot",
     .shown = " FILE",
     .takes = Takes::NextArgument,
     .needs = kFileName,
     .apply = setText<&CommandLine::screenshot>,
     .help = "save the last frame as a PNG when the run ends",
     .readme = "save the last frame as PNG before exiting"},
    {.name = "--seed",
     .shown = " N",
     .takes = Takes::NextArgument,
     .needs = "a number",
     .apply = setSeed,
     .help = "seed the game's random generator (a run then repeats exactly)",
     .readme = "fix the random generator, so a run is reproducible frame for frame (N from 0 to "
               "4294967295)"},
    {.name = "--save-dir",
     .shown = " DIR",
     .takes = Takes::NextArgument,
     .needs = "a directory",
     .apply = setText<&CommandLine::saveDir>,
     .help = "keep the saved progress in DIR instead of the user data folder",
     .readme = "keep the saved progress in DIR instead of the per-user data directory; DIR is "
               "made if missing, and a folder that cannot be made or written is named with the "
               "reason (exit 2)"},
    {.name = "--assets",
     .shown = " PATH",
     .takes = Takes::NextArgument,
     .needs = "a folder or a .zip archive",
     .apply = setText<&CommandLine::assetDir>,
     .help = "read the game's assets from PATH: a folder, or a zip archive (a file ending in "
             ".zip), as a phone app reads its package",
     .readme = "read assets from PATH (or the path in `TESSAVIL_ASSETS`): a folder, or a zip "
               "archive (a file ending in `.zip`, such as the build's `build/assets.zip`; see "
               "below). Without either, the program looks in `../share/tessavil` beside its own "
               "folder in an install tree, then in the build tree's generated `assets/`. Without "
               "the menu's sheet (`home_page.plist` and its texture) the run stops at start-up, "
               "naming the file (exit 1)"},
    {.name = "--visible-height",
     .shown = " N",
     .takes = Takes::NextArgument,
     .needs = "a number",
     .apply = setVisibleHeight,
     .help = "a screen N design points tall across the game's 320 (480 to 800; 569, the phone's "
             "9:16, by default)",
     .readme = "a screen N design points tall across the game's 320 (480 to 800; 569, the "
               "phone's 9:16, by default): the window and the headless canvas take that shape, "
               "and `--record` writes it as the recording's screen. The browser page passes it "
               "on a tall portrait screen"},
    {.name = "--autoplay",
     .shown = "[=BOT]",
     .takes = Takes::OptionallyAfterEquals,
     .apply = setAutoplay,
     .help = "let a bot aim and fire (and replay after each loss); BOT is planner (the default: "
             "tries angles before each volley) or random",
     .readme = "a bot taps play, aims and fires through the same touch path a player uses, and "
               "replays after each loss; headless it prints one line per game and a summary. "
               "BOT is `planner` (the default), which tries 48 angles of the coming volley in a "
               "throwaway physics world of the board and fires the best, or `random`, which aims "
               "at random. It gives up, saying why (exit 1), when a volley is still out after "
               "36000 frames or a button it needs does not appear within 3600"},
    {.name = "--games",
     .shown = " N",
     .takes = Takes::NextArgument,
     .needs = "a number",
     .apply = setGames,
     .help = "with --autoplay: stop after N games",
     .readme = "with `--autoplay` only: stop after N games (1 or more; without it the bot plays "
               "on)"},
    {.name = "--skin",
     .shown = " N",
     .takes = Takes::NextArgument,
     .needs = "a skin number",
     .apply = setSkin,
     .help = "with --autoplay: equip skin N (1-6) at the start of each game",
     .readme = "with `--autoplay`: equip skin N (1-6) at the start of every game, after the "
               "game's own set-up equips skin 1"},
    {.name = "--volley-limit",
     .shown = " N",
     .takes = Takes::NextArgument,
     .needs = "a number",
     .apply = setVolleyLimit,
     .help = "with --autoplay: end a game after N volleys (pause, replay)",
     .readme = "with `--autoplay`: end a game after N volleys (the bot pauses and replays), so "
               "every game is bounded"},
    {.name = "--stats",
     .shown = " FILE",
     .takes = Takes::NextArgument,
     .needs = kFileName,
     .apply = setText<&CommandLine::stats>,
     .help = "with --autoplay: write one CSV row per game to FILE",
     .readme = "with `--autoplay`: one CSV row per game (seed, game, strategy, skin, score, "
               "volleys, ball total, coins earned, extra-ball and coin pickups, skill offers and "
               "uses, continues, frames, how it ended)"},
    {.name = "--stats-volleys",
     .shown = " FILE",
     .takes = Takes::NextArgument,
     .needs = kFileName,
     .apply = setText<&CommandLine::statsVolleys>,
     .help = "with --autoplay: write one CSV row per volley to FILE",
     .readme = "with `--autoplay`: one CSV row per volley (seed, game, volley, balls, numbered "
               "blocks on the board, their total value, the lowest row they reach, hits)"},
    {.name = "--record",
     .shown = " FILE",
     .takes = Takes::NextArgument,
     .needs = kFileName,
     .apply = setText<&CommandLine::record>,
     .help = "write every input of the run to FILE (see the README)",
     .readme = "write every input of the run to FILE (format below)"},
    {.name = "--replay",
     .shown = " FILE",
     .takes = Takes::NextArgument,
     .needs = kFileName,
     .apply = setText<&CommandLine::replay>,
     .help = "play a recorded or hand-written input file, then run --frames N more frames (0 by "
             "default) and exit",
     .readme = "play FILE's inputs with its seed and screen size, then run `--frames N` more "
               "frames (0 by default) and exit"},
    {.name = "--dump",
     .shown = " FILE",
     .takes = Takes::NextArgument,
     .needs = kFileName,
     .apply = setText<&CommandLine::dump>,
     .help = "write the state of the run as JSON when it ends",
     .readme = "at the end of the run, write its state as JSON (format below)"},
    {.name = "--ads",
     .shown = "=on|none",
     .takes = Takes::AfterEquals,
     .apply = setAds,
     .help = "show stand-in ads when the game asks (on, the default) or answer that no ad is "
             "available (a recording keeps it)",
     .readme = "when the game asks for an ad: show a stand-in one (`on`, the default) or answer "
               "that none is available, so the game says \"Ad is not ready\" (see below)"},
    {.name = "--renderer",
     .shown = " NAME",
     .takes = Takes::NextArgument,
     .needs = "a renderer name",
     .apply = setRenderer,
     .help = "draw the window with SDL's software, opengl or opengles2 renderer (by default its "
             "first accelerated one, on Linux opengl); the run prints which one it got",
     .readme = "draw the window with SDL's `software`, `opengl` or `opengles2` renderer (the one "
               "a phone uses); by default SDL's first accelerated one, `opengl` on a Linux "
               "desktop (`software` where there is none). A window run prints `renderer: NAME` "
               "as the first line of its output, naming the one it got; a renderer that cannot "
               "be made here stops the run with SDL's reason (exit 1). `--headless` always draws "
               "with `software`"},
    {.name = "--gallery",
     .takes = Takes::Nothing,
     .apply = setFlag<&CommandLine::gallery>,
     .help = "show the engine's gallery of sprites, labels and widgets",
     .readme = "show the engine testbed scene (a sprite from each sheet, labels, particles, a "
               "menu, a button, dots)"},
    {.name = "--help",
     .alias = "-h",
     .takes = Takes::Nothing,
     .apply = setFlag<&CommandLine::help>,
     .help = "show this text",
     .readme = "list every flag"},
    {.name = "--version",
     .takes = Takes::Nothing,
     .apply = setFlag<&CommandLine::version>,
     .help = "show the game's version and its libraries' versions",
     .readme = "print the game's version (with `git describe` of the checkout it was built from) "
               "and the versions of SDL, SDL_image, SDL_ttf, SDL_mixer and Box2D it runs with; "
               "needs no display and no assets"},
    // For whoever edits the table: prints the README's rows, which a test compares.
    {.name = "--help-markdown",
     .takes = Takes::Nothing,
     .apply = setFlag<&CommandLine::helpMarkdown>},
};

// The option `arg` names, with `value` set to what follows its '=' (a null view when there is
// none); null when no option has that name.
const Option* optionNamed(std::string_view arg, std::string_view& value) {
    // Clears whatever the caller's view held, so that a null view on return reliably means that no
    // "=" was given.
    value = {};
    for (const Option& option : kOptions) {
        // Exact match, for every kind but AfterEquals. The alias must be tested for emptiness: an
        // empty argument would otherwise equal the empty alias of the first row and switch on
        // `--headless`. An option that takes the next argument matches only here, so `--frames=5`
        // is an unknown option while `--frames 5` works.
        if (option.takes != Takes::AfterEquals &&
            (arg == option.name || (!option.alias.empty() && arg == option.alias)))
            return &option;
        const bool equals =
            option.takes == Takes::AfterEquals || option.takes == Takes::OptionallyAfterEquals;
        // The size test comes first so that indexing the character after the name stays in range.
        // That character must be "=", which keeps a longer word from matching: `--autoplayer`
        // starts with `--autoplay` but has "e" there.
        if (equals && arg.size() > option.name.size() && arg.starts_with(option.name) &&
            arg[option.name.size()] == '=') {
            // For `--ads=none` the name has 5 characters, so the value starts at index 6 and is
            // "none". Nothing after the "=" gives an empty view that still points into the
            // argument, which setAutoplay relies on.
            value = arg.substr(option.name.size() + 1);
            return &option;
        }
    }
    return nullptr;
}

// Options that each parse but do not go together; empty when they do.
std::string combinationError(const CommandLine& cl) {
    // The rules are tried in order and the first one broken gives the message. `--skin 2 --record
    // f` without `--autoplay` breaks two of them and reports the clash with `--record`, not the
    // missing bot.
    if (cl.headless && !cl.renderer.empty() && cl.renderer != "software")
        return "--renderer chooses the window's renderer: --headless always draws with software";
    // The skin is equipped by writing the saved progress, which a recording does not hold.
    if (cl.skin > 0 && !cl.record.empty())
        return "--skin cannot be combined with --record (a replay would not equip it)";
    // A replay takes its inputs from the file, so a bot feeding its own or a second recording is
    // refused.
    if (!cl.replay.empty() && (cl.autoplay || !cl.record.empty()))
        return "--replay cannot be combined with --autoplay or --record";
    if (cl.games > 0 && !cl.autoplay)
        return "--games counts the bot's games: give it with --autoplay";
    // Each setter refuses the value tested for here as "not given" (0 or an empty string), so
    // these tests detect the options without separate flags.
    if (!cl.autoplay &&
        (cl.skin > 0 || cl.volleyLimit > 0 || !cl.stats.empty() || !cl.statsVolleys.empty())) {
        return "--skin, --volley-limit, --stats and --stats-volleys are about the bot's games: "
               "give them with --autoplay";
    }
    return {};
}

// --help's layout: the option in a column of 20 after two spaces, its text wrapped at 84
// columns under the text's first line.
constexpr size_t kHelpIndent = 22;
constexpr size_t kHelpWidth = 84;

// Appends `text` from `column`, the column its first word starts at, and ends the line.
void appendWrapped(std::string& out, std::string_view text, size_t column) {
    // True only until the first word is out. The caller has already placed the cursor for that
    // word, so it gets neither a space nor a line break in front, however long it is.
    bool lineStart = true;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view word = text.substr(start, end - start);
        // The 1 is the space before the word. A line may fill column 84 exactly: at column 78 a
        // word of 5 letters makes 84 and stays, while one of 6 makes 85 and wraps. A word is never
        // split, so one wider than the text column would run past the limit on a line of its own.
        if (!lineStart && column + 1 + word.size() > kHelpWidth) {
            out += '\n';
            out.append(kHelpIndent, ' ');
            // The indent takes the place of the separating space, so only the word's own length is
            // added below.
            column = kHelpIndent;
        } else if (!lineStart) {
            out += ' ';
            ++column;
        }
        lineStart = false;
        out += word;
        column += word.size();
        // Steps over the space. After the last word `end` is the text's size, so `start` passes it
        // and the loop stops.
        start = end + 1;
    }
    out += '\n';
}

}  // namespace

// Lists the options in table order, skipping rows without a help text, and lets appendWrapped lay
// out each description.
std::string CommandLine::usage() {
    std::string text = "Usage: tessavil [options]\n\n";
    for (const Option& option : kOptions) {
        if (option.help.empty())
            continue;
        text += "  ";
        text += option.name;
        text += option.shown;
        // The 2 is the indent written just above. This must count exactly what has been appended
        // to the line so far, or the wrapping below goes wrong.
        const size_t column = 2 + option.name.size() + option.shown.size();
        // Pads to column 22 but keeps at least two spaces after a long option. `--headless` ends
        // at column 12 and gets 10 spaces. `--stats-volleys FILE` ends at column 22 and gets 2, so
        // its text starts at 24 while its wrapped lines return to 22. The last argument of the
        // call below works out the same starting column and has to change together with this line.
        text.append(column + 2 < kHelpIndent ? kHelpIndent - column : 2, ' ');
        appendWrapped(text, option.help, std::max(column + 2, kHelpIndent));
    }
    text +=
        "\n"
        "Playing in a window: drag from the launcher to aim and release to fire. Escape\n"
        "pauses (on the pause screen it continues, in the shop it goes back); losing focus\n"
        "or minimising the window pauses the game until it comes back.\n"
        "\n"
        "Progress is saved in progress.kv in the per-user data folder\n"
        "($XDG_DATA_HOME/Tessavil/Tessavil/, by default ~/.local/share/Tessavil/Tessavil/),\n"
        "or in the --save-dir folder. The last 10 runs in a window keep their input in its\n"
        "recordings/ folder: --replay plays one again (attach it to a bug report).\n";
    return text;
}

// Builds the README's rows from the same table. An empty `help`, not an empty `readme`, is what
// leaves a row out, so an option is in both lists or in neither.
std::string CommandLine::optionsMarkdown() {
    std::string table = "| flag | meaning |\n|---|---|\n";
    for (const Option& option : kOptions) {
        if (option.help.empty())
            continue;
        table += "| `";
        table += option.name;
        // A bar inside a table cell must be escaped, even in code.
        for (char c : option.shown) {
            // `--ads` is shown as "=on|none" and comes out as "=on\|none". Only `shown` is
            // escaped; the `readme` text is copied as it stands, so a bar written there would have
            // to carry its own backslash.
            if (c == '|')
                table += '\\';
            table += c;
        }
        table += "` | ";
        table += option.readme;
        table += " |\n";
    }
    return table;
}

// Reads the arguments from left to right and stops at the first error, which the caller finds in
// `error`. Options accepted before it stay set in the result, so the other fields describe a valid
// run only when `error` is empty. If an option with a value is repeated, the later value replaces
// the earlier one.
CommandLine CommandLine::parse(int argc, char** argv) {
    CommandLine cl;
    for (int i = 1; i < argc && cl.error.empty(); ++i) {
        const std::string_view arg = argv[i];
        std::string_view value;
        const Option* option = optionNamed(arg, value);
        if (!option) {
            cl.error = "unknown option '" + std::string(arg) + "' (see --help)";
        } else if (option->takes == Takes::NextArgument && i + 1 >= argc) {
            // Reached when such an option is the very last argument: a trailing `--skin` gives
            // "--skin needs a skin number".
            cl.error = std::string(arg) + " needs " + std::string(option->needs);
        } else {
            // Advancing `i` here keeps the loop from reading the value as an option. The argument
            // is taken whatever it looks like, so `--frames -5` hands "-5" to setFrames, which
            // refuses it. For the other kinds `value` is already what optionNamed found.
            if (option->takes == Takes::NextArgument)
                value = argv[++i];
            // A message returned here also ends the loop through its condition. The name passed on
            // is the whole argument as typed, which for an "=" form includes the value, so a
            // setter for such an option should not print it as the bare name.
            cl.error = option->apply(cl, arg, value);
        }
    }
    // Checked only after the last argument, since options may come in any order: `--games 3
    // --autoplay` is as good as the reverse. An earlier error is kept and not overwritten.
    if (cl.error.empty())
        cl.error = combinationError(cl);
    return cl;
}
