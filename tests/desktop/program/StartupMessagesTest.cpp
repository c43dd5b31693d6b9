// What a newcomer reads when a run cannot start: one line of the program's own, naming what is at
// fault, and nothing run or saved.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/desktop/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

class StartupMessagesTest : public ::testing::Test {
  protected:
    ProgramDir scratch;
    fs::path dir{scratch.path()};
};

TEST_F(StartupMessagesTest, ASaveFolderThatCannotBeUsedIsNamedWithWhy) {
    std::ofstream(dir / "plain") << "a file, not a folder";
    struct Case {
        std::string saveDir;
        std::string message;
    };
    const Case cases[] = {
        {"/proc/tessavil-save", "the save folder /proc/tessavil-save cannot be created: "},
        {(dir / "plain").string(), "the save folder " + (dir / "plain").string() + " is not a"},
        {(dir / "plain" / "inside").string(), "/plain/inside cannot be created: "},
    };
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_EQ(
            runProgram({"--headless", "--frames", "5", "--save-dir", c.saveDir}, nullptr, &errors),
            2)
            << c.saveDir;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
    // A folder that is not there yet is made, with its parents.
    const fs::path fresh = dir / "new" / "deeper";
    EXPECT_EQ(runProgram({"--headless", "--frames", "5", "--save-dir", fresh.string()}), 0);
    EXPECT_TRUE(fs::is_directory(fresh));
}

TEST_F(StartupMessagesTest, WithoutADisplayOnlyTheProgramsOwnLineIsPrinted) {
    // Nothing chosen on purpose and nothing to show a window on; Wayland's client library would
    // complain about XDG_RUNTIME_DIR on the process's own stderr.
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        unsetenv(name);
    const fs::path captured = dir / "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    close(file);
    std::string errors;
    const int status =
        runProgram({"--frames", "5", "--save-dir", (dir / "save").string()}, nullptr, &errors);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    EXPECT_EQ(status, 1);
    EXPECT_NE(errors.find("no display could be opened"), std::string::npos) << errors;
    EXPECT_EQ(readAll(captured), "");
}

}  // namespace
