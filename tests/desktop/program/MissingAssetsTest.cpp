// A run with a missing or damaged asset folder always ends: the sheet the game cannot start
// without is refused at start-up in one line naming the file, and the bot gives up, saying what
// it waited for, when the menu never shows what it must tap.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/desktop/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

class MissingAssetsTest : public ::testing::Test {
  protected:
    /// A copy of the generated assets with `spoil` applied to it.
    std::string spoiltAssets(const std::function<void(const fs::path&)>& spoil) {
        const fs::path assets = dir / "assets";
        fs::remove_all(assets);
        fs::copy(TESS_ASSET_DIR, assets, fs::copy_options::recursive);
        spoil(assets);
        return assets.string();
    }

    /// Runs two bot games on `assets`; returns the exit status and what went to stderr.
    int autoplay(const std::string& assets, std::string& errors) {
        return runProgram({"--headless", "--autoplay", "--games", "2", "--seed", "3", "--assets",
                           assets, "--save-dir", (dir / "save").string()},
                          nullptr, &errors);
    }

    ProgramDir scratch;
    fs::path dir{scratch.path()};
};

// The first bytes of `file` only, as an interrupted copy leaves it.
void truncate(const fs::path& file) {
    fs::resize_file(file, 3000);
}

// A list nested thousands of levels deep, each closing tag a decoy inside a comment.
void deepBehindComments(const fs::path& file) {
    std::string text = "<plist version=\"1.0\">";
    for (int i = 0; i < 5000; ++i) text += "<array><!--</array>-->";
    for (int i = 0; i < 5000; ++i) text += "</array>";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text << "</plist>";
}

TEST_F(MissingAssetsTest, WithoutTheMenuSheetTheRunStopsAtStartUpNamingTheFile) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no frame list", [](const fs::path& a) { fs::remove(a / "home_page.plist"); },
         "sprite sheet home_page.plist: cannot read file"},
        {"no texture", [](const fs::path& a) { fs::remove(a / "home_page.pvr.ccz"); },
         "home_page.pvr.ccz: cannot read file"},
        {"truncated frame list", [](const fs::path& a) { truncate(a / "home_page.plist"); },
         "sprite sheet home_page.plist: not a property list"},
        {"truncated texture", [](const fs::path& a) { truncate(a / "home_page.pvr.ccz"); },
         "home_page.pvr.ccz: truncated or corrupt"},
        {"nesting hidden behind comments",
         [](const fs::path& a) { deepBehindComments(a / "home_page.plist"); },
         "sprite sheet home_page.plist: nested deeper than"},
    };
    for (const Case& c : cases) {
        std::string errors;
        EXPECT_EQ(autoplay(spoiltAssets(c.spoil), errors), 1) << c.what;
        EXPECT_NE(errors.find("the game cannot start without the sprite sheet home_page.plist"),
                  std::string::npos)
            << c.what << ": " << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.what << ": " << errors;
    }
}

TEST_F(MissingAssetsTest, AFolderThatIsNotThereIsNamed) {
    std::string errors;
    EXPECT_EQ(autoplay((dir / "nowhere").string(), errors), 1);
    EXPECT_NE(errors.find("the asset folder " + (dir / "nowhere").string() + " does not exist"),
              std::string::npos)
        << errors;
}

TEST_F(MissingAssetsTest, TheBotGivesUpWhenTheMenuNeverShowsItsPlayButton) {
    // A sheet that loads but has lost one frame: the menu shows, without the button.
    const std::string assets = spoiltAssets([](const fs::path& a) {
        const std::string sheet = readAll(a / "home_page.plist");
        std::string renamed = sheet;
        const std::string frame = "<key>home_play.png</key>";
        renamed.replace(renamed.find(frame), frame.size(), "<key>home_gone.png</key>");
        std::ofstream(a / "home_page.plist", std::ios::binary | std::ios::trunc) << renamed;
    });
    std::string errors;
    EXPECT_EQ(autoplay(assets, errors), 1);
    EXPECT_NE(errors.find("autoplay gave up at frame 3600: waited 3600 frames for the menu's "
                          "play button (home_play.png)"),
              std::string::npos)
        << errors;
}

}  // namespace
