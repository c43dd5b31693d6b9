/*
 * Checks which asset names a root folder accepts and where they lead. The fixture builds a small
 * tree on disk with links that stay inside the root and links that leave it. Each test then makes
 * its own resolver over that tree and asks it to resolve names or to say whether a file exists.
 * Names are judged twice over: by their text, and by where links really take them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/AssetPaths.h"
#include "tests/engine/platform/ScratchDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// root/                          outside/
//   audio/click2.mp3               secret.txt
//   pink_100 .png
//   escape  -> outside/
//   sneaky.png -> outside/secret.txt
//   sounds  -> audio             (a link that stays inside)
class AssetPathsTest : public ::testing::Test {
  protected:
    AssetPathsTest() {
        base.write("root/audio/click2.mp3", "click");
        base.write("root/pink_100 .png", "png");
        base.write("outside/secret.txt", "secret");
        fs::create_directory_symlink(base / "outside", base / "root/escape");
        fs::create_symlink(base / "outside/secret.txt", base / "root/sneaky.png");
        // The target is relative, so it is read from the folder holding the link and leads to
        // root/audio.
        fs::create_directory_symlink("audio", base / "root/sounds");
    }

    ScratchDir base;
};

TEST_F(AssetPathsTest, NamesAreAcceptedOrRejected) {
    AssetPaths assets(base / "root");
    struct Case {
        std::string name;
        bool accepted;
    };
    // Only a whole ".." component is refused, so "..hidden.png" and "..." pass, while
    // "audio/../pink_100 .png" fails although it would land inside the root. The name with a NUL
    // needs its length given, 16 + 1 + 4 = 21, or the string would end at ".mp3".
    const Case cases[] = {
        {"audio/click2.mp3", true},
        {"pink_100 .png", true},
        {"./audio/click2.mp3", true},
        {"not/there/yet.png", true},
        {"sounds/click2.mp3", true},
        {"..hidden.png", true},
        {"...", true},
        {"", false},
        {"/etc/passwd", false},
        {"../outside/secret.txt", false},
        {"audio/../../outside/secret.txt", false},
        {"audio/../pink_100 .png", false},
        {"audio/..", false},
        {"audio\\click2.mp3", false},
        {std::string("audio/click2.mp3\0.png", 21), false},
        {"escape/secret.txt", false},
        {"escape", false},
        {"sneaky.png", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(assets.resolve(c.name).has_value(), c.accepted) << '"' << c.name << '"';
    }
}

TEST_F(AssetPathsTest, ResolvedPathsLieUnderTheRoot) {
    AssetPaths assets(base / "root");
    // The expected paths start from the canonical root because resolved paths have their links
    // followed: "sounds/click2.mp3" comes back under audio/.
    std::string root = fs::canonical(base / "root").string();
    EXPECT_EQ(assets.root(), root);
    EXPECT_EQ(assets.resolve("pink_100 .png"), root + "/pink_100 .png");
    EXPECT_EQ(assets.resolve("./audio/click2.mp3"), root + "/audio/click2.mp3");
    EXPECT_EQ(assets.resolve("sounds/click2.mp3"), root + "/audio/click2.mp3");
}

TEST_F(AssetPathsTest, ARootReachedThroughASymlinkStillWorks) {
    fs::create_directory_symlink(base / "root", base / "linked-root");
    AssetPaths assets(base / "linked-root");
    EXPECT_TRUE(assets.exists("audio/click2.mp3"));
    EXPECT_FALSE(assets.resolve("escape/secret.txt"));
}

// "root-other" begins with the text "root", so comparing paths as plain strings would let the link
// through; the match has to end at a separator.
TEST_F(AssetPathsTest, APrefixOfTheRootNameIsNotInsideIt) {
    base.write("root-other/x.png", "x");
    AssetPaths assets(base / "root");
    fs::create_directory_symlink(base / "root-other", base / "root/other");
    EXPECT_FALSE(assets.resolve("other/x.png"));
}

TEST_F(AssetPathsTest, ExistsOnlyForRegularFilesInside) {
    AssetPaths assets(base / "root");
    EXPECT_TRUE(assets.exists("audio/click2.mp3"));
    EXPECT_TRUE(assets.exists("pink_100 .png"));
    EXPECT_FALSE(assets.exists("audio"));
    EXPECT_FALSE(assets.exists("audio/missing.mp3"));
    EXPECT_FALSE(assets.exists("sneaky.png"));
}

// The same object finds the file once it is written, so what the disk held at construction must
// not be remembered.
TEST_F(AssetPathsTest, ARootThatDoesNotExistYetResolvesButFindsNothing) {
    AssetPaths assets(base / "later");
    EXPECT_TRUE(assets.resolve("a.png"));
    EXPECT_FALSE(assets.exists("a.png"));
    base.write("later/a.png", "a");
    EXPECT_TRUE(assets.exists("a.png"));
}

}  // namespace
}  // namespace eng
