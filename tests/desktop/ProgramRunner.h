// Runs the desktop program in-process, as the command line would, for tests of whole runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/CommandLine.h"
#include "desktop/Program.h"
#include "tests/engine/platform/ScratchDir.h"

/// The whole file's bytes; empty when it cannot be read.
inline std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

/// Parses `args` as the arguments after the program's name.
inline CommandLine parseArgs(std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>("tessavil")};
    for (std::string& a : args) argv.push_back(a.data());
    return CommandLine::parse(int(argv.size()), argv.data());
}

/// Runs the program with `args`, which must parse; returns its exit status and, when asked,
/// what it printed to standard output and to standard error.
inline int runProgram(std::vector<std::string> args, std::string* output = nullptr,
                      std::string* errors = nullptr) {
    const CommandLine cl = parseArgs(std::move(args));
    EXPECT_EQ(cl.error, "");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = Program::run(cl, out, err);
    auto slurp = [](std::FILE* f) {
        std::string text;
        std::rewind(f);
        for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
        std::fclose(f);
        return text;
    };
    const std::string outText = slurp(out);
    const std::string errText = slurp(err);
    if (output)
        *output = outText;
    if (errors)
        *errors = errText;
    return status;
}

/// A fresh folder of the test's own with an empty "save" folder inside, removed afterwards.
class ProgramDir {
  public:
    ProgramDir() { std::filesystem::create_directories(dir_ / "save"); }
    /// The folder.
    const std::filesystem::path& path() const { return dir_; }

  private:
    eng::testing::ScratchDir scratch_;
    std::filesystem::path dir_{scratch_.path()};
};
