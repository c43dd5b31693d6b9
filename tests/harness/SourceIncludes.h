#pragma once
// What the project's sources include, read from a source tree: for the tests that keep its
// folders depending one way.

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace source_includes {

/// The source tree this test was built from.
inline std::filesystem::path sourceRoot() {
    return std::filesystem::path(TESS_TEST_DATA).parent_path().parent_path();
}

/// For each file under `dir`, named relative to `root`, every `#include "..."` path it holds.
inline std::map<std::string, std::set<std::string>> includesUnder(
    const std::filesystem::path& dir, const std::filesystem::path& root = sourceRoot()) {
    std::map<std::string, std::set<std::string>> out;
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, include))
                out[std::filesystem::relative(entry.path(), root).string()].insert(match[1]);
        }
    }
    return out;
}

}  // namespace source_includes
