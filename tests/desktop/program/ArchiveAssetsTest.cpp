// The build's zip archive holds the asset folder's files under their names, and the game plays
// from it as it does from the folder, frame for frame; an archive that is damaged, lacks the sheet
// the game starts with, or holds an entry claiming a huge size stops the run at start-up in one
// line naming it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/platform/AssetSource.h"
#include "tests/desktop/ProgramRunner.h"
#include "tests/engine/platform/ZipFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace eng::testing::zipfixture;

class ArchiveAssetsTest : public ::testing::Test {
  protected:
    /// Plays the bot for a while on `assets` into its own save folder; the exit status, with
    /// the dump, the screenshot and stderr of the run.
    int play(const std::string& assets, const std::string& run, std::string& dump,
             std::string& picture, std::string& errors) {
        const fs::path out = dir / run;
        fs::create_directories(out / "save");
        const int status =
            runProgram({"--headless", "--autoplay", "--frames", "900", "--seed", "11", "--assets",
                        assets, "--save-dir", (out / "save").string(), "--dump",
                        (out / "dump.json").string(), "--screenshot", (out / "last.png").string()},
                       nullptr, &errors);
        dump = readAll(out / "dump.json");
        picture = readAll(out / "last.png");
        return status;
    }

    /// A copy of the build's archive with `spoil` applied to it.
    std::string spoiltArchive(const std::function<void(const std::string&)>& spoil) {
        const std::string copy = (dir / "spoilt.zip").string();
        fs::copy_file(TESS_ASSET_ARCHIVE, copy, fs::copy_options::overwrite_existing);
        spoil(copy);
        return copy;
    }

    ProgramDir scratch;
    fs::path dir{scratch.path()};
};

TEST_F(ArchiveAssetsTest, TheBuildsArchiveHoldsEveryAssetByteForByte) {
    std::string why;
    const auto folder = eng::AssetSource::open(TESS_ASSET_DIR, why);
    const auto archive = eng::AssetSource::open(TESS_ASSET_ARCHIVE, why);
    ASSERT_TRUE(folder && archive && archive->isArchive()) << why;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(TESS_ASSET_DIR)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = fs::relative(entry.path(), TESS_ASSET_DIR).generic_string();
        const auto fromFolder = folder->read(name, why);
        ASSERT_TRUE(fromFolder) << name << ": " << why;
        const auto fromArchive = archive->read(name, why);
        ASSERT_TRUE(fromArchive) << name << ": " << why;
        EXPECT_TRUE(*fromArchive == *fromFolder) << name;
        ++files;
    }
    EXPECT_GT(files, 20);
}

TEST_F(ArchiveAssetsTest, AGameFromTheArchivePlaysAsOneFromTheFolder) {
    std::string folderDump, folderPicture, archiveDump, archivePicture, errors;
    ASSERT_EQ(play(TESS_ASSET_DIR, "folder", folderDump, folderPicture, errors), 0) << errors;
    ASSERT_EQ(play(TESS_ASSET_ARCHIVE, "archive", archiveDump, archivePicture, errors), 0)
        << errors;
    EXPECT_EQ(errors, "");
    ASSERT_FALSE(folderDump.empty());
    EXPECT_TRUE(archiveDump == folderDump) << archiveDump;
    ASSERT_FALSE(folderPicture.empty());
    EXPECT_TRUE(archivePicture == folderPicture) << "the last frames differ";
}

TEST_F(ArchiveAssetsTest, AnArchiveTheGameCannotStartFromIsNamedInOneLine) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
        std::string message;
    };
    const std::string archive = (dir / "spoilt.zip").string();
    const Case cases[] = {
        {"damaged", [](const std::string& a) { fs::resize_file(a, fs::file_size(a) / 2); },
         "the asset archive " + archive + " cannot be opened: "},
        {"no menu sheet", [](const std::string& a) { removeEntry(a, "home_page.plist"); },
         "sprite sheet home_page.plist: cannot read file: not in the archive " + archive},
        {"a texture claiming four gigabytes",
         [](const std::string& a) {
             std::string bytes = readAll(a);
             claimSize(bytes, "home_page.pvr.ccz", 0xfffffff0u);
             std::ofstream(a, std::ios::binary | std::ios::trunc) << bytes;
         },
         "home_page.pvr.ccz: cannot read file: the archive " + archive +
             " says it has 4294967280 bytes"},
    };
    for (const Case& c : cases) {
        std::string dump, picture, errors;
        EXPECT_NE(play(spoiltArchive(c.spoil), c.what, dump, picture, errors), 0) << c.what;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.what << ": " << errors;
    }
}

}  // namespace
