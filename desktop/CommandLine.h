#pragma once
// The program's command line: what to run, with or without a window, and for how long.

#include <cstdint>
#include <optional>
#include <string>

struct CommandLine {
    bool help = false;
    /// --help-markdown: print the README's table of options, made from the same table as --help.
    bool helpMarkdown = false;
    /// --version: print the versions and exit, before any display or asset is touched.
    bool version = false;
    bool headless = false;
    bool gallery = false;
    bool autoplay = false;
    /// With --autoplay: how the bot aims, "planner" (the default) or "random".
    std::string strategy = "planner";
    /// With --autoplay: equip skin 1-6 at the start of every game (0: the game's own choice).
    int skin = 0;
    /// With --autoplay: stop each game after this many volleys (0: play it to its loss).
    int volleyLimit = 0;
    /// With --autoplay: CSV files of one row per game and one row per volley.
    std::string stats;
    std::string statsVolleys;
    /// --ads=on (the default) shows a stand-in ad when the game asks for one; --ads=none answers
    /// every request with "no ad available".
    bool ads = true;
    /// The screen's height in design points across the game's 320 (its shape): from
    /// kMinVisibleHeight to kMaxVisibleHeight; 0 (not given) is the phone's own 9:16.
    int visibleHeight = 0;
    static constexpr int kMinVisibleHeight = 480;
    static constexpr int kMaxVisibleHeight = 800;
    /// Stop after this many frames (0: run until the window closes or the games are done); at
    /// most InputScript::kMaxFrame.
    long frames = 0;
    /// With --autoplay: stop after this many games (0, when not given: play on).
    int games = 0;
    std::optional<uint32_t> seed;
    std::string screenshot;
    /// Input recording to write (--record) or to play back (--replay).
    std::string record;
    std::string replay;
    /// Where to write the state of the run as JSON when it ends.
    std::string dump;
    std::string saveDir;
    std::string assetDir;
    /// The window's renderer: "software", "opengl" or "opengles2" (empty: SDL's first
    /// accelerated one).
    std::string renderer;
    /// Why parsing failed; empty when it did not.
    std::string error;

    /// Reads argv; on a bad argument `error` says which and why.
    static CommandLine parse(int argc, char** argv);
    /// The --help text.
    static std::string usage();
    /// The README's table of options (Markdown), from the table --help and parsing use.
    static std::string optionsMarkdown();
};
