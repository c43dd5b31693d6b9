#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "engine/platform/KeyValueStore.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/ScratchDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::ScratchDir;

// A well-formed file holding "bestScore" = 120 and "showTutorial" = true.
const char* const kGoodFile = "tessavil-kv 1\ni bestScore 120\nb showTutorial 1\nend 2\n";

class KeyValueStoreTest : public ::testing::Test {
  protected:
    std::string file() const { return dir / KeyValueStore::kFileName; }
    std::string kept(int n) const { return "progress.kv.damaged-" + std::to_string(n); }

    ScratchDir dir;
    LogCapture log;
};

TEST_F(KeyValueStoreTest, AbsentKeysReadZeroAndFalse) {
    KeyValueStore store(dir.path());
    EXPECT_EQ(store.getInteger("currentCoin"), 0);
    EXPECT_FALSE(store.getBool("monster_1"));
    EXPECT_FALSE(store.has("currentCoin"));
    EXPECT_FALSE(dir.exists("progress.kv")) << "reading alone must not create the file";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, AKeyOfTheOtherTypeReadsAsAbsent) {
    KeyValueStore store(dir.path());
    store.setBool("monster_2", true);
    store.setInteger("monster_current", 12);
    EXPECT_EQ(store.getInteger("monster_2"), 0);
    EXPECT_FALSE(store.getBool("monster_current"));
    EXPECT_EQ(store.getInteger("monster_2", 5), 5);
}

TEST_F(KeyValueStoreTest, WritesSurviveReopening) {
    {
        KeyValueStore store(dir.path());
        EXPECT_TRUE(store.setInteger("bestScore", 77));
        EXPECT_TRUE(store.setInteger("bestScore", 120));  // the later write wins
        EXPECT_TRUE(store.setInteger("low", INT_MIN));
        EXPECT_TRUE(store.setInteger("high", INT_MAX));
        EXPECT_TRUE(store.setBool("monster_1", true));
        EXPECT_TRUE(store.setBool("monster_2", false));
        EXPECT_TRUE(store.setInteger("a key with blanks %20 and 100%", -3));
        EXPECT_TRUE(store.setInteger("m\xc3\xbcnze\ttab", 9));
        // A key changing type keeps only the new value.
        EXPECT_TRUE(store.setInteger("showTutorial", 1));
        EXPECT_TRUE(store.setBool("showTutorial", true));
    }
    KeyValueStore reopened(dir.path());
    EXPECT_EQ(reopened.getInteger("bestScore"), 120);
    EXPECT_EQ(reopened.getInteger("low"), INT_MIN);
    EXPECT_EQ(reopened.getInteger("high"), INT_MAX);
    EXPECT_TRUE(reopened.getBool("monster_1"));
    EXPECT_FALSE(reopened.getBool("monster_2"));
    EXPECT_TRUE(reopened.has("monster_2"));
    EXPECT_EQ(reopened.getInteger("a key with blanks %20 and 100%"), -3);
    EXPECT_EQ(reopened.getInteger("m\xc3\xbcnze\ttab"), 9);
    EXPECT_TRUE(reopened.getBool("showTutorial"));
    EXPECT_EQ(reopened.getInteger("showTutorial"), 0);
    EXPECT_EQ(reopened.entries().size(), 8u);
    EXPECT_FALSE(dir.exists("progress.kv.tmp")) << "the temporary file must be renamed away";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, EveryWriteIsOnDiskWhenItReturns) {
    KeyValueStore store(dir.path());
    store.setInteger("currentCoin", 5);
    // A second store reads the file as it is now, as a restarted process would.
    EXPECT_EQ(KeyValueStore(dir.path()).getInteger("currentCoin"), 5);
    store.setInteger("currentCoin", 6);
    EXPECT_EQ(KeyValueStore(dir.path()).getInteger("currentCoin"), 6);
}

TEST_F(KeyValueStoreTest, ReadsAWellFormedFile) {
    dir.write("progress.kv", kGoodFile);
    KeyValueStore store(dir.path());
    EXPECT_EQ(store.getInteger("bestScore"), 120);
    EXPECT_TRUE(store.getBool("showTutorial"));
    EXPECT_TRUE(store.keptDamagedPath().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, CreatesAMissingSaveDirectory) {
    std::string nested = dir / "a/b/c";
    {
        KeyValueStore store(nested);
        EXPECT_TRUE(store.setInteger("currentCoin", 3));
    }
    EXPECT_EQ(KeyValueStore(nested).getInteger("currentCoin"), 3);
}

TEST_F(KeyValueStoreTest, ADamagedFileIsKeptAsideAndDefaultsAreUsed) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)},
        {"empty", ""},
        {"cut in a record", "tessavil-kv 1\ni bestScore 120\nb show"},
        {"cut before the trailer", "tessavil-kv 1\ni bestScore 120\nb showTutorial 1\n"},
        {"trailer count too small", "tessavil-kv 1\ni bestScore 120\nb showTutorial 1\nend 1\n"},
        {"trailer count too large", "tessavil-kv 1\ni bestScore 120\nend 2\n"},
        {"negative trailer count", "tessavil-kv 1\nend -1\n"},
        {"unknown version", "tessavil-kv 2\ni bestScore 120\nend 1\n"},
        {"integer out of range", "tessavil-kv 1\ni bestScore 2147483648\nend 1\n"},
        {"integer with a plus", "tessavil-kv 1\ni bestScore +5\nend 1\n"},
        {"boolean not 0 or 1", "tessavil-kv 1\nb monster_1 true\nend 1\n"},
        {"unknown record type", "tessavil-kv 1\nf speed 1.5\nend 1\n"},
        {"repeated key", "tessavil-kv 1\ni a 1\ni a 2\nend 2\n"},
        {"keys out of order", "tessavil-kv 1\ni b 1\ni a 2\nend 2\n"},
        {"bad escape", "tessavil-kv 1\ni a%4 1\nend 1\n"},
        {"records after the trailer", "tessavil-kv 1\nend 0\ni a 1\n"},
        {"windows line ends", "tessavil-kv 1\r\ni a 1\r\nend 1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir here;
        here.write("progress.kv", c.bytes);
        log.clear();

        KeyValueStore store(here.path());
        EXPECT_EQ(store.getInteger("bestScore"), 0);
        EXPECT_FALSE(store.getBool("showTutorial"));
        EXPECT_TRUE(store.entries().empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, Log::Level::Error);
        EXPECT_NE(log.lines()[0].text.find("progress.kv.damaged-1"), std::string::npos)
            << log.lines()[0].text;
        EXPECT_EQ(here.read("progress.kv.damaged-1"), c.bytes) << "kept byte for byte";
        EXPECT_EQ(store.keptDamagedPath(), here / "progress.kv.damaged-1");
        EXPECT_FALSE(here.exists("progress.kv"));
    }
}

TEST_F(KeyValueStoreTest, WritingAfterDamageStartsAFreshFileAndKeepsTheCopy) {
    dir.write("progress.kv", "not a save file\n");
    {
        KeyValueStore store(dir.path());
        EXPECT_TRUE(store.setInteger("currentCoin", 40));
    }
    log.clear();
    KeyValueStore reopened(dir.path());
    EXPECT_EQ(reopened.getInteger("currentCoin"), 40);
    EXPECT_TRUE(log.lines().empty()) << "the fresh file must read cleanly";
    EXPECT_EQ(dir.read(kept(1)), "not a save file\n");
}

TEST_F(KeyValueStoreTest, ASecondDamagedFileNeverReplacesTheFirstKeptCopy) {
    dir.write("progress.kv", "first damage");
    KeyValueStore(dir.path()).setInteger("currentCoin", 1);
    dir.write("progress.kv", "second damage");
    KeyValueStore second(dir.path());
    EXPECT_EQ(second.getInteger("currentCoin"), 0);
    EXPECT_EQ(dir.read(kept(1)), "first damage");
    EXPECT_EQ(dir.read(kept(2)), "second damage");
    EXPECT_EQ(second.keptDamagedPath(), dir / kept(2));
}

TEST_F(KeyValueStoreTest, AKeptNameThatIsTakenIsSkipped) {
    dir.write(kept(1), "someone else's file");
    dir.write("progress.kv", "damage");
    KeyValueStore store(dir.path());
    EXPECT_EQ(dir.read(kept(1)), "someone else's file");
    EXPECT_EQ(dir.read(kept(2)), "damage");
}

TEST_F(KeyValueStoreTest, ASymlinkInPlaceOfTheFileIsSetAsideWithoutTouchingItsTarget) {
    ScratchDir elsewhere;
    elsewhere.write("target", kGoodFile);
    fs::create_symlink(elsewhere / "target", file());
    KeyValueStore store(dir.path());
    EXPECT_EQ(store.getInteger("bestScore"), 0);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(fs::is_symlink(dir / kept(1)));
    EXPECT_TRUE(store.setInteger("bestScore", 5));
    EXPECT_EQ(elsewhere.read("target"), kGoodFile);
}

TEST_F(KeyValueStoreTest, DamageThatCannotBeMovedAsideIsLeftAloneAndNotOverwritten) {
    // A directory named like the file can be neither linked nor renamed onto a kept name.
    fs::create_directories(dir / "progress.kv/inner");
    KeyValueStore store(dir.path());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(store.setInteger("currentCoin", 8));
    EXPECT_EQ(store.getInteger("currentCoin"), 8) << "the value stays usable in memory";
    EXPECT_TRUE(fs::is_directory(dir / "progress.kv/inner"));
    EXPECT_FALSE(dir.exists(kept(1)));
}

TEST_F(KeyValueStoreTest, AFailedWriteKeepsTheValueInMemoryAndTheOldFileIntact) {
    struct Case {
        const char* what;
        // Makes writing in `dir` impossible; returns the store's directory.
        std::string (*block)(const ScratchDir& dir);
    };
    const Case cases[] = {
        {"temporary file name taken by a directory",
         [](const ScratchDir& d) {
             fs::create_directories(d / "progress.kv.tmp/x");
             return d.path();
         }},
        {"save directory below a regular file",
         [](const ScratchDir& d) {
             d.write("plain", "x");
             return d / "plain/saves";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir here;
        here.write("progress.kv", kGoodFile);
        std::string saveDir = c.block(here);
        log.clear();
        KeyValueStore store(saveDir);
        EXPECT_FALSE(store.setInteger("bestScore", 300));
        EXPECT_FALSE(store.setBool("monster_3", true));
        EXPECT_EQ(store.getInteger("bestScore"), 300);
        EXPECT_TRUE(store.getBool("monster_3"));
        EXPECT_EQ(here.read("progress.kv"), kGoodFile);
        EXPECT_EQ(log.lines().size(), 1u) << "a run of failed writes logs once";
    }
}

TEST_F(KeyValueStoreTest, WritesResumeOnceTheDirectoryIsWritableAgain) {
    fs::create_directories(dir / "progress.kv.tmp");
    KeyValueStore store(dir.path());
    EXPECT_FALSE(store.setInteger("currentCoin", 10));
    fs::remove(dir / "progress.kv.tmp");
    EXPECT_TRUE(store.setBool("monster_1", true));
    KeyValueStore reopened(dir.path());
    EXPECT_EQ(reopened.getInteger("currentCoin"), 10) << "the earlier unsaved value is saved too";
    EXPECT_TRUE(reopened.getBool("monster_1"));
}

TEST_F(KeyValueStoreTest, AReadOnlyDirectoryReportsFailure) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    KeyValueStore store(dir.path());
    ::chmod(dir.path().c_str(), 0500);
    EXPECT_FALSE(store.setInteger("currentCoin", 2));
    EXPECT_EQ(store.getInteger("currentCoin"), 2);
    ::chmod(dir.path().c_str(), 0700);
}

TEST_F(KeyValueStoreTest, InvalidKeysAreRefusedAndLogged) {
    KeyValueStore store(dir.path());
    for (const std::string& key :
         {std::string(), std::string("two\nlines"), std::string("a\0b", 3)}) {
        log.clear();
        EXPECT_FALSE(store.setInteger(key, 1));
        EXPECT_FALSE(store.has(key));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_FALSE(dir.exists("progress.kv"));
}

TEST_F(KeyValueStoreTest, AMemoryStoreKeepsValuesWithoutAFile) {
    KeyValueStore store;
    EXPECT_TRUE(store.setInteger("currentCoin", 4));
    EXPECT_EQ(store.getInteger("currentCoin"), 4);
    EXPECT_TRUE(store.filePath().empty());
}

}  // namespace
}  // namespace eng
