// --help is all a new player reads first: every option it names exists, and it says how to
// play in a window and where the progress goes. The README's table of options is made from the
// same table, and must be the one in the README.

#include <gtest/gtest.h>

#include <filesystem>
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

TEST(HelpTextTest, TheReadmeTableIsTheOneTheOptionsMake) {
    const std::string readme =
        readAll(std::filesystem::path(TESS_TEST_DATA).parent_path().parent_path() / "README.md");
    const size_t start = readme.find("| flag | meaning |\n");
    ASSERT_NE(start, std::string::npos) << "no table of options in the README";
    // The table runs to the first line that is not one of its rows.
    size_t end = start;
    while (end < readme.size() && readme[end] == '|') {
        const size_t next = readme.find('\n', end);
        end = next == std::string::npos ? readme.size() : next + 1;
    }
    EXPECT_EQ(readme.substr(start, end - start), CommandLine::optionsMarkdown())
        << "write the README's table again with: build/desktop/tessavil --help-markdown";
}

}  // namespace
