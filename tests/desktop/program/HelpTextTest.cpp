// --help is all a new player reads first: every option it names exists, and it says how to
// play in a window and where the progress goes.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "desktop/CommandLine.h"
#include "tests/desktop/ProgramRunner.h"

namespace {

TEST(HelpTextTest, EveryOptionItNamesIsOneTheProgramKnows) {
    const std::string help = CommandLine::usage();
    const std::regex option(R"(  (--[a-z-]+).*)");
    std::istringstream lines(help);
    int named = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, option))
            continue;
        const std::string flag = match[1].str();
        ++named;
        const CommandLine cl = parseArgs({flag == "--ads" ? "--ads=on" : flag});
        EXPECT_EQ(cl.error.find("unknown option"), std::string::npos) << flag << ": " << cl.error;
    }
    EXPECT_GT(named, 0);
}

TEST(HelpTextTest, ItTellsTheControlsAndWhereProgressIsSaved) {
    const std::string help = CommandLine::usage();
    for (const char* part :
         {"drag", "release to fire", "Escape", "pauses", "losing focus", "progress.kv",
          "~/.local/share/Tessavil/Tessavil/", "--save-dir", "recordings/"}) {
        EXPECT_NE(help.find(part), std::string::npos) << "no \"" << part << "\" in --help";
    }
}

}  // namespace
