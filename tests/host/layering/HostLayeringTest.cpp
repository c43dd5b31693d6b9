// The hosts depend one way: the desktop program, the browser page and the library a Java VM
// loads each take what they share from host/ and never include one another's headers; host/
// includes no host, and the engine and the game include neither. Read from the source tree.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/platform/ScratchDir.h"
#include "tests/harness/SourceIncludes.h"

namespace fs = std::filesystem;

namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// What the files of a folder may not include. bench/, fuzz/ and tests/ may use any host.
struct Rule {
    const char* folder;
    std::vector<std::string> forbidden;
};
const Rule kRules[] = {
    {"desktop", {"jni/", "web/"}},
    {"jni", {"desktop/", "web/"}},
    {"web", {"desktop/", "jni/"}},
    {"host", {"desktop/", "jni/", "web/"}},
    {"game", {"host/", "desktop/", "jni/", "web/"}},
    {"engine", {"host/", "desktop/", "jni/", "web/"}},
};

// Every include of the tree at `root` that breaks a rule, as "FILE includes HEADER".
std::vector<std::string> crossedIncludes(const fs::path& root) {
    std::vector<std::string> out;
    for (const Rule& rule : kRules) {
        if (!fs::is_directory(root / rule.folder))
            continue;
        for (const auto& [file, includes] :
             source_includes::includesUnder(root / rule.folder, root)) {
            for (const std::string& header : includes) {
                for (const std::string& prefix : rule.forbidden) {
                    if (header.rfind(prefix, 0) == 0)
                        out.push_back(file + " includes " + header);
                }
            }
        }
    }
    return out;
}

TEST(HostLayeringTest, NoHostIncludesAnotherAndNothingBelowIncludesAHost) {
    const fs::path root = source_includes::sourceRoot();
    ASSERT_TRUE(fs::is_directory(root / "host")) << "no host/ under " << root;
    EXPECT_THAT(crossedIncludes(root), IsEmpty());
}

TEST(HostLayeringTest, EveryCrossingInATreeIsNamedAndNothingElse) {
    eng::testing::ScratchDir tree;
    tree.write("desktop/Program.cpp",
               "#include \"desktop/Program.h\"\n#include \"host/Game.h\"\n"
               "#include \"jni/GameHost.h\"\n");
    tree.write("jni/GameHost.cpp",
               "#include \"host/StateDump.h\"\n  #  include \"web/PageHooks.h\"\n");
    // A commented-out include is no include.
    tree.write("web/FramePacer.cpp",
               "#include \"host/FramePacer.h\"\n// #include \"desktop/Program.h\"\n");
    tree.write("host/AutoPlayer.cpp",
               "#include \"host/InputSink.h\"\n#include \"desktop/AdService.h\"\n");
    tree.write("game/app/AppEntry.cpp",
               "#include \"game/app/AppEntry.h\"\n#include \"host/Game.h\"\n");
    tree.write("engine/runtime/Engine.cpp", "#include <SDL.h>\n#include \"web/PageHooks.h\"\n");
    tree.write("bench/bot_bench.cpp", "#include \"desktop/Program.h\"\n");
    EXPECT_THAT(crossedIncludes(tree.path()),
                UnorderedElementsAre("desktop/Program.cpp includes jni/GameHost.h",
                                     "jni/GameHost.cpp includes web/PageHooks.h",
                                     "host/AutoPlayer.cpp includes desktop/AdService.h",
                                     "game/app/AppEntry.cpp includes host/Game.h",
                                     "engine/runtime/Engine.cpp includes web/PageHooks.h"));
}

}  // namespace
