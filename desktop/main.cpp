// The desktop program: a phone-shaped window (or a headless run) around the game.

#include <cstdio>

#include "desktop/CommandLine.h"
#include "desktop/Program.h"
#include "desktop/Version.h"

int main(int argc, char** argv) {
    const CommandLine cl = CommandLine::parse(argc, argv);
    // Tested before the options that print and exit, so a command line with an error ends with
    // status 2 even when it also asks for help.
    if (!cl.error.empty()) {
        std::fprintf(stderr, "tessavil: %s\n", cl.error.c_str());
        return 2;
    }
    // Of several such requests, the first tested here wins.
    if (cl.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (cl.helpMarkdown) {
        std::fputs(CommandLine::optionsMarkdown().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::fputs(Version::text().c_str(), stdout);
        return 0;
    }
    return Program::run(cl);
}
