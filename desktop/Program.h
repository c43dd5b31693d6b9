#pragma once
// One run of the desktop program from a parsed command line: sets the engine up, launches the
// game (or the gallery), runs frames with live input, the bot or a replay, and writes the
// screenshot, the recording and the dump it was asked for. main() is this and nothing more, so
// tests can run the program in-process.

#include <cstdio>
#include <string>

#include "desktop/CommandLine.h"

class Program {
  public:
    /// Runs `cl` to the end; printed lines go to `out`, messages to `err`. Returns the exit
    /// status: 0 done, 1 the run failed, 2 the input (command line or replay file) was refused.
    static int run(const CommandLine& cl, std::FILE* out = stdout, std::FILE* err = stderr);
};
