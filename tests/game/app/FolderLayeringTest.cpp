// The game's folders depend one way: what each folder's sources include from the others, read
// from the source tree. A header included back from a folder it includes would make the two one
// tangle again; the rules model must stay plain code, free of scenes and nodes.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "tests/harness/SourceIncludes.h"

namespace fs = std::filesystem;

namespace {

using source_includes::includesUnder;

const fs::path kSourceRoot = source_includes::sourceRoot();

// The folder of game/ that `path` ("game/<folder>/...") lies in, or "" outside game/.
std::string gameFolderOf(const std::string& path) {
    if (path.rfind("game/", 0) != 0)
        return "";
    const size_t slash = path.find('/', 5);
    return slash == std::string::npos ? "" : path.substr(5, slash - 5);
}

TEST(FolderLayeringTest, NoFolderOfTheGameIncludesOneThatIncludesItBack) {
    std::map<std::string, std::set<std::string>> uses;
    for (const auto& [file, includes] : includesUnder(kSourceRoot / "game")) {
        const std::string from = gameFolderOf(file);
        for (const std::string& header : includes) {
            const std::string to = gameFolderOf(header);
            if (!from.empty() && !to.empty() && to != from)
                uses[from].insert(to);
        }
    }
    ASSERT_FALSE(uses.empty()) << "no game sources found under " << kSourceRoot;
    // Depth-first walk: a folder reached again while still on the path closes a cycle.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        for (const std::string& next : uses[folder]) {
            EXPECT_NE(state[next], 1) << folder << " includes " << next << ", which leads back";
            if (state[next] == 0)
                visit(next);
        }
        state[folder] = 2;
    };
    for (const auto& [folder, targets] : uses) {
        if (state[folder] == 0)
            visit(folder);
    }
}

TEST(FolderLayeringTest, TheRulesIncludeNoSceneNodeOrOtherGameFolder) {
    for (const auto& [file, includes] : includesUnder(kSourceRoot / "game" / "rules")) {
        for (const std::string& header : includes) {
            const bool allowed = header.rfind("game/rules/", 0) == 0 ||
                                 header.rfind("engine/base/Geometry.h", 0) == 0 ||
                                 header == "engine/platform/Random.h";
            EXPECT_TRUE(allowed) << file << " includes " << header;
        }
    }
}

TEST(FolderLayeringTest, TheEngineIncludesNoGameHeader) {
    for (const auto& [file, includes] : includesUnder(kSourceRoot / "engine")) {
        for (const std::string& header : includes)
            EXPECT_NE(header.rfind("game/", 0), 0u) << file << " includes " << header;
    }
}

}  // namespace
