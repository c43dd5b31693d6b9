/*
 * Runs KeyValueStore against real files in a scratch directory and checks what it leaves on disk,
 * in memory and in the log. A typical test plants a file, link, directory or FIFO, builds a store
 * over it, sets values, then flushes or destroys that store and reads the result through a second
 * store or as raw bytes. The flush or destruction matters, because a set changes memory at once
 * while the file may follow later. The permission tests build their store in a forked child and
 * hand the findings back as bits of its exit status.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "tests/engine/platform/HungDisk.h"
#include "tests/engine/platform/LogCapture.h"
#include "tests/engine/platform/ScratchDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using testing::HungDisk;
using testing::LogCapture;
using testing::millisecondsSince;
using testing::ScratchDir;

// A well-formed file holding "bestScore" = 120 and "showTutorial" = true.
const char* const kGoodFile = "tessavil-kv 1\ni bestScore 120\nb showTutorial 1\nend 2\n";

// gtest builds a new fixture for each test, so no test sees another's files or log lines. Stores
// are locals of the test bodies and die before these members do, which lets `log` catch what a
// store writes from its destructor and keeps the directory in place until then.
class KeyValueStoreTest : public ::testing::Test {
  protected:
    // Built from kFileName, while many tests spell out "progress.kv"; the two must stay equal, or
    // links planted at file() and files written by name would be different things.
    std::string file() const { return dir / KeyValueStore::kFileName; }
    // A bare name, not a path: kept(1) is "progress.kv.damaged-1". Put `dir /` in front where a
    // full path is needed.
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
    // The second argument replaces 0 as the answer for a key that has no integer, even though the
    // key exists as a boolean.
    EXPECT_EQ(store.getInteger("monster_2", 5), 5);
}

TEST_F(KeyValueStoreTest, WritesSurviveReopening) {
    {
        // The inner scope destroys this store, which brings the sets to disk without an explicit
        // flush; the reopened store below then has nothing but the file to go by.
        KeyValueStore store(dir.path());
        EXPECT_TRUE(store.setInteger("bestScore", 77));
        EXPECT_TRUE(store.setInteger("bestScore", 120));  // the later write wins
        EXPECT_TRUE(store.setInteger("low", INT_MIN));
        EXPECT_TRUE(store.setInteger("high", INT_MAX));
        EXPECT_TRUE(store.setBool("monster_1", true));
        EXPECT_TRUE(store.setBool("monster_2", false));
        // Records are separated by blanks, so a blank in a key has to be escaped on disk, and so
        // does the percent sign: otherwise the literal "%20" here would come back as a blank.
        EXPECT_TRUE(store.setInteger("a key with blanks %20 and 100%", -3));
        // The bytes C3 BC are one UTF-8 letter, and the tab is a control character; both must come
        // back unchanged.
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
    // A stored false differs from an absent key: getBool gives false for both, has() tells them
    // apart.
    EXPECT_TRUE(reopened.has("monster_2"));
    EXPECT_EQ(reopened.getInteger("a key with blanks %20 and 100%"), -3);
    EXPECT_EQ(reopened.getInteger("m\xc3\xbcnze\ttab"), 9);
    EXPECT_TRUE(reopened.getBool("showTutorial"));
    EXPECT_EQ(reopened.getInteger("showTutorial"), 0);
    // Ten sets but eight keys, since bestScore and showTutorial were each set twice and count
    // once.
    EXPECT_EQ(reopened.entries().size(), 8u);
    EXPECT_FALSE(dir.exists("progress.kv.tmp")) << "the temporary file must be renamed away";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, MemoryChangesAtOnceAndTheFileByTheNextFlush) {
    KeyValueStore store(dir.path());
    for (int coins = 1; coins <= 50; ++coins) {
        store.setInteger("currentCoin", coins);
        // Checked after each set with no flush in between, so the value has to come from memory
        // however far the file lags behind.
        ASSERT_EQ(store.getInteger("currentCoin"), coins);
    }
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(store.unsavedKeys().empty());
    // A second store reads the file as it is now, as a restarted process would.
    EXPECT_EQ(KeyValueStore(dir.path()).getInteger("currentCoin"), 50);
    // A set after a successful flush must mark the key as unsaved again, or the second flush would
    // leave 50 in the file.
    store.setInteger("currentCoin", 51);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(KeyValueStore(dir.path()).getInteger("currentCoin"), 51);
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
    // None of a, b and c exists yet, so the whole chain has to be made before the first write.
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
        // A std::string with an explicit length, because the garbage case contains NUL bytes: 8
        // bytes and 3 NULs make the 11 given there. A plain C string would stop at the first NUL.
        std::string bytes;
    };
    // A valid file has the version line, records with strictly rising keys, and "end N" with N the
    // number of records, followed by nothing. Each case breaks a rule of that format: "end 1"
    // after two records miscounts, 2147483648 is INT_MAX + 1, and a repeated key fails just as a
    // descending one does.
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
        // A directory per case, so the kept copy is numbered 1 each time; the log is shared by the
        // cases and is cleared instead.
        ScratchDir here;
        here.write("progress.kv", c.bytes);
        log.clear();

        KeyValueStore store(here.path());
        EXPECT_EQ(store.getInteger("bestScore"), 0);
        EXPECT_FALSE(store.getBool("showTutorial"));
        // Nothing is salvaged from a damaged file: in "cut in a record" the bestScore line is
        // whole, yet it still reads as 0.
        EXPECT_TRUE(store.entries().empty());
        // ASSERT rather than EXPECT, since the lines below index element 0.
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
    // Drops the line the first store logged about the damage, so that the check below concerns the
    // reopened store alone.
    log.clear();
    KeyValueStore reopened(dir.path());
    EXPECT_EQ(reopened.getInteger("currentCoin"), 40);
    EXPECT_TRUE(log.lines().empty()) << "the fresh file must read cleanly";
    EXPECT_EQ(dir.read(kept(1)), "not a save file\n");
}

TEST_F(KeyValueStoreTest, ASecondDamagedFileNeverReplacesTheFirstKeptCopy) {
    dir.write("progress.kv", "first damage");
    // The temporary store dies at the end of this statement and saves its value then. The next
    // write therefore replaces a finished file, with no store left that could write over the
    // second damage.
    KeyValueStore(dir.path()).setInteger("currentCoin", 1);
    dir.write("progress.kv", "second damage");
    KeyValueStore second(dir.path());
    // The 1 saved by the first store went with the file that was overwritten, so the default is
    // the right answer here.
    EXPECT_EQ(second.getInteger("currentCoin"), 0);
    EXPECT_EQ(dir.read(kept(1)), "first damage");
    EXPECT_EQ(dir.read(kept(2)), "second damage");
    EXPECT_EQ(second.keptDamagedPath(), dir / kept(2));
}

TEST_F(KeyValueStoreTest, AKeptNameThatIsTakenIsSkipped) {
    // Takes number 1 before the store looks for a free name; the damaged file must move on to
    // number 2 and leave this one as it is.
    dir.write(kept(1), "someone else's file");
    dir.write("progress.kv", "damage");
    KeyValueStore store(dir.path());
    EXPECT_EQ(dir.read(kept(1)), "someone else's file");
    EXPECT_EQ(dir.read(kept(2)), "damage");
}

TEST_F(KeyValueStoreTest, ALinkToTheFileIsReadAndWrittenThroughAndSurvives) {
    // A link to a link to the file, the second one relative, as dotfile managers make them.
    ScratchDir elsewhere;
    elsewhere.write("dotfiles/progress", kGoodFile);
    // A relative link target counts from the directory that holds the link, here `elsewhere`, not
    // from the save directory or the working directory. Resolving it from either of those would
    // miss the file.
    fs::create_symlink("dotfiles/progress", elsewhere / "current");
    fs::create_symlink(elsewhere / "current", file());
    {
        KeyValueStore store(dir.path());
        EXPECT_EQ(store.getInteger("bestScore"), 120);
        EXPECT_TRUE(store.setInteger("currentCoin", 40));
        EXPECT_TRUE(store.flush());
        // The temporary file belongs beside the final target, and the rename goes onto that
        // target. Renaming onto progress.kv in the save directory would replace the link with a
        // plain file.
        EXPECT_FALSE(elsewhere.exists("dotfiles/progress.tmp")) << "renamed onto the target";
    }
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_TRUE(fs::is_symlink(elsewhere / "current"));
    EXPECT_FALSE(dir.exists("progress.kv.tmp"));
    EXPECT_FALSE(dir.exists(kept(1)));
    // Records are ordered by key and not by type, so the new currentCoin lands between bestScore
    // and showTutorial, and the trailer goes from 2 to 3.
    EXPECT_EQ(elsewhere.read("dotfiles/progress"),
              "tessavil-kv 1\ni bestScore 120\ni currentCoin 40\nb showTutorial 1\nend 3\n");
    EXPECT_EQ(KeyValueStore(dir.path()).getInteger("currentCoin"), 40);
}

TEST_F(KeyValueStoreTest, ALinkThatDanglesNamesTheFileToCreate) {
    ScratchDir elsewhere;
    // The target does not exist, which is a first start and not damage: nothing is logged or set
    // aside, and the write creates the file where the link points.
    fs::create_symlink(elsewhere / "progress", file());
    {
        KeyValueStore store(dir.path());
        EXPECT_TRUE(store.setInteger("bestScore", 9));
        EXPECT_TRUE(store.flush());
    }
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(KeyValueStore(dir.path()).getInteger("bestScore"), 9);
    EXPECT_NE(elsewhere.read("progress").find("i bestScore 9\n"), std::string::npos);
}

TEST_F(KeyValueStoreTest, ALinkThatLoopsOrLeadsToNoFileIsSetAsideAndItsTargetLeftAlone) {
    ScratchDir elsewhere;
    fs::create_directories(elsewhere / "folder");
    elsewhere.write("folder/inside", "kept");
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* reason;
    };
    const Case cases[] = {
        {"loop", [&] { fs::create_symlink(file(), file()); }, "a link that loops"},
        {"cycle of two",
         [&] {
             // create_symlink takes the target first, so a points to b, b points to a, and
             // progress.kv leads into the cycle without being part of it.
             fs::create_symlink(elsewhere / "b", elsewhere / "a");
             fs::create_symlink(elsewhere / "a", elsewhere / "b");
             fs::create_symlink(elsewhere / "a", file());
         },
         "a link that loops"},
        {"folder", [&] { fs::create_symlink(elsewhere / "folder", file()); },
         "a link to something that is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // fs::remove deletes a link itself and not what it points to, and a missing name is no
        // error, so the first pass is fine too. With both names cleared, each case gets kept name
        // 1 again.
        fs::remove(file());
        fs::remove(dir / kept(1));
        c.plant();
        log.clear();
        {
            KeyValueStore store(dir.path());
            EXPECT_EQ(store.keptDamagedPath(), dir / kept(1));
            EXPECT_TRUE(fs::is_symlink(dir / kept(1))) << "the link is moved, not its target";
            EXPECT_TRUE(store.setInteger("bestScore", 3));
            EXPECT_TRUE(store.flush()) << "a fresh file takes the progress";
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
        // symlink_status does not follow links, so this shows that progress.kv is now a real file
        // and not a link to one.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
        EXPECT_EQ(elsewhere.read("folder/inside"), "kept");
    }
}

TEST_F(KeyValueStoreTest, ALinkedFileThatIsDamagedIsKeptAsideBesideItsTarget) {
    ScratchDir elsewhere;
    elsewhere.write("progress", "garbage");
    fs::create_symlink(elsewhere / "progress", file());
    {
        KeyValueStore store(dir.path());
        // The copy stays in the target's directory under the target's own name, so it is
        // "progress.damaged-1" and not kept(1). The link dangles after the move, and the next
        // write creates the file it names.
        EXPECT_EQ(store.keptDamagedPath(), elsewhere / "progress.damaged-1");
        EXPECT_TRUE(store.setInteger("bestScore", 4));
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(elsewhere.read("progress.damaged-1"), "garbage");
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(KeyValueStore(dir.path()).getInteger("bestScore"), 4);
}

TEST_F(KeyValueStoreTest, DamageThatCannotBeMovedAsideIsLeftAloneAndNotOverwritten) {
    // A directory named like the file can be neither linked nor renamed onto a kept name.
    fs::create_directories(dir / "progress.kv/inner");
    KeyValueStore store(dir.path());
    EXPECT_EQ(log.lines().size(), 1u);
    // Saving is off from construction on, so the set already returns false; false speaks of the
    // file, and the value is still taken into memory.
    EXPECT_FALSE(store.setInteger("currentCoin", 8));
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.saveFailing());
    EXPECT_EQ(log.lines().size(), 1u) << "the damage line already said that saving is off";
    EXPECT_EQ(store.getInteger("currentCoin"), 8) << "the value stays usable in memory";
    EXPECT_TRUE(fs::is_directory(dir / "progress.kv/inner"));
    EXPECT_FALSE(dir.exists(kept(1)));
}

// Runs `check` in a child process that permissions apply to (root drops to "nobody" there);
// returns the child's exit status, or -1 when it did not exit normally.
int runWithoutPrivileges(const std::function<int()>& check) {
    // The child works on a copy of the parent's memory, so what it logs or changes does not reach
    // the parent and the exit status is its one answer. fork copies just the calling thread, which
    // is why the callers build their store inside `check`.
    pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, because after setuid the process may no longer change it. Status
        // 100 cannot be mistaken for a result of `check`: the callers' bits add up to 31 at most.
        // _exit keeps the child from running the test program's exit handlers.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    // An exit status carries 8 bits, so a new check may use bits up to 128 and no further.
    return WEXITSTATUS(status);
}

TEST_F(KeyValueStoreTest, AnUnreadableFileIsReportedAsSuchAndKept) {
    dir.write("progress.kv", kGoodFile);
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(file().c_str(), 0);
    // Mode 0 does not stop root from reading, hence the child without privileges. The directory is
    // opened to 0755 because mkdtemp makes it 0700, which would keep "nobody" from reaching the
    // file at all.
    const int failed = runWithoutPrivileges([&] {
        KeyValueStore store(dir.path());
        // Each failed check sets its bit: a result of 5 means that the defaults were wrong (1) and
        // the log text was too (4).
        int bad = 0;
        bad |= store.getInteger("bestScore") != 0 ? 1 : 0;
        bad |= log.lines().size() != 1 ? 2 : 0;
        const std::string line = log.lines().empty() ? "" : log.lines()[0].text;
        bad |= line.find("cannot read") == std::string::npos ? 4 : 0;
        bad |= line.find("kept as it is") == std::string::npos ? 4 : 0;
        bad |= line.find("damaged") != std::string::npos ? 8 : 0;
        bad |= !store.keptDamagedPath().empty() ? 8 : 0;
        store.setInteger("bestScore", 5);
        bad |= store.flush() || !store.saveFailing() ? 16 : 0;
        return bad;
    });
    EXPECT_EQ(failed, 0) << "1 defaults, 2 one line, 4 says unreadable and kept, 8 not damaged, "
                            "16 saving is off";
    ::chmod(file().c_str(), 0600);
    // The mode goes back to 0600 before this, as read() returns an empty string for a file it
    // cannot open.
    EXPECT_EQ(dir.read("progress.kv"), kGoodFile);
    EXPECT_FALSE(dir.exists(kept(1)));
}

TEST_F(KeyValueStoreTest, AFailedWriteKeepsTheValueInMemoryAndTheOldFileIntact) {
    struct Case {
        const char* what;
        // Makes writing in `dir` impossible; returns the store's directory.
        std::string (*block)(const ScratchDir& dir);
    };
    // The first case blocks the temporary file in a directory that does hold a good file; the
    // second gives a save directory that cannot be created, since nothing can exist below a
    // regular file.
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
        // Cleared after the blocking and before the store is built, so the single line counted at
        // the end covers construction, three sets and a flush.
        log.clear();
        KeyValueStore store(saveDir);
        EXPECT_FALSE(store.saveFailing()) << "nothing has failed before the first write";
        store.setInteger("bestScore", 300);
        store.setBool("monster_3", true);
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(store.saveFailing());
        EXPECT_FALSE(store.setInteger("currentCoin", 1)) << "a set says that saving is failing";
        EXPECT_EQ(store.getInteger("bestScore"), 300);
        EXPECT_TRUE(store.getBool("monster_3"));
        // Sorted by key, not by the order of the sets: currentCoin came last and is listed second.
        // It is there even though its set returned false.
        EXPECT_EQ(store.unsavedKeys(),
                  (std::vector<std::string>{"bestScore", "currentCoin", "monster_3"}));
        EXPECT_EQ(here.read("progress.kv"), kGoodFile);
        EXPECT_EQ(log.lines().size(), 1u) << "a run of failed writes logs once";
    }
}

TEST_F(KeyValueStoreTest, WritesResumeOnceTheDirectoryIsWritableAgain) {
    // A directory under the temporary name makes the write fail, and removing it further down
    // makes writing possible again.
    fs::create_directories(dir / "progress.kv.tmp");
    KeyValueStore store(dir.path());
    store.setInteger("currentCoin", 10);
    EXPECT_FALSE(store.flush());
    fs::remove(dir / "progress.kv.tmp");
    // Sets a different key, so the next write shows whether currentCoin from the failed one is
    // still carried along.
    store.setBool("monster_1", true);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.saveFailing());
    KeyValueStore reopened(dir.path());
    EXPECT_EQ(reopened.getInteger("currentCoin"), 10) << "the earlier unsaved value is saved too";
    EXPECT_TRUE(reopened.getBool("monster_1"));
}

TEST_F(KeyValueStoreTest, AFlushOrASaveNowRetriesAFailedWriteWithoutANewSet) {
    // Going to the background or exiting tries once more.
    const std::pair<const char*, std::function<void(KeyValueStore&)>> retries[] = {
        {"flush", [](KeyValueStore& store) { EXPECT_TRUE(store.flush()); }},
        {"saveNow",
         [this](KeyValueStore& store) {
             store.saveNow();
             // saveNow() does not wait, so the file is polled for up to 500 x 10 ms = 5 s. Its
             // existence is enough, because it gets this name by a rename once it is complete.
             for (int i = 0; i < 500 && !dir.exists("progress.kv"); ++i)
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
         }},
    };
    for (const auto& [name, retry] : retries) {
        SCOPED_TRACE(name);
        // Removes the file left by the previous retry; otherwise the poll would stop at once on
        // the old one.
        fs::remove(file());
        fs::create_directories(dir / "progress.kv.tmp");
        KeyValueStore store(dir.path());
        store.setInteger("bestScore", 120);
        EXPECT_FALSE(store.flush());
        fs::remove(dir / "progress.kv.tmp");
        retry(store);
        EXPECT_EQ(KeyValueStore(dir.path()).getInteger("bestScore"), 120);
    }
}

TEST_F(KeyValueStoreTest, AtExitOneLineNamesWhatCouldNotBeSaved) {
    dir.write("progress.kv", kGoodFile);
    fs::create_directories(dir / "progress.kv.tmp");
    {
        KeyValueStore store(dir.path());
        // Cleared before the sets: the writer may fail, and the failure be logged, before the
        // last set returns.
        log.clear();
        store.setInteger("bestScore", 120);  // unchanged: the file already holds it
        store.setInteger("currentCoin", 7);
        store.setBool("showTutorial", false);
    }
    ASSERT_EQ(log.lines().size(), 2u) << "the failure, then the exit line";
    const std::string& last = log.lines()[1].text;
    // Two and not three: bestScore is set to the 120 the file already holds, while currentCoin is
    // new and showTutorial changes from true to false.
    EXPECT_NE(last.find("at exit, 2 value(s) could not be saved"), std::string::npos) << last;
    // The leading colon pins the start of the list, so a bestScore put in front of it would fail
    // the test.
    EXPECT_NE(last.find(": currentCoin, showTutorial"), std::string::npos) << last;
    EXPECT_EQ(dir.read("progress.kv"), kGoodFile);

    fs::remove(dir / "progress.kv.tmp");
    log.clear();
    // The store is a temporary, so its save at exit is over before the next line looks at the log.
    KeyValueStore(dir.path()).setInteger("currentCoin", 8);
    EXPECT_TRUE(log.lines().empty()) << "nothing to say when everything was saved";
}

TEST_F(KeyValueStoreTest, AtExitADiskThatNeverAnswersHoldsTheProgramOnlyForTheBound) {
    using Clock = std::chrono::steady_clock;
    dir.write("progress.kv", kGoodFile);
    // Held by pointer so that reset() can be timed as the exit. The FIFO is planted after
    // construction, because a store removes a leftover temporary file when it starts.
    auto store = std::make_unique<KeyValueStore>(dir.path());
    // Opening a FIFO to write blocks in the kernel until someone reads it: a hung disk.
    ASSERT_EQ(::mkfifo((dir / "progress.kv.tmp").c_str(), 0600), 0);
    store->setInteger("currentCoin", 7);
    log.clear();
    const Clock::time_point start = Clock::now();
    store.reset();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_GE(took.count(), KeyValueStore::kExitWaitMs) << "the disk had its chance";
    EXPECT_LT(took.count(), KeyValueStore::kExitWaitMs + 5000) << "exit is not held for good";
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0].text;
    EXPECT_NE(line.find("at exit, 1 value(s) may not be saved"), std::string::npos) << line;
    // The "3 s" is spelled out here while the time limits above use kExitWaitMs, so a change of
    // that constant must change this text as well.
    EXPECT_NE(line.find("did not answer within 3 s): currentCoin"), std::string::npos) << line;
    EXPECT_EQ(dir.read("progress.kv"), kGoodFile);

    // The disk comes back: the writer left running finishes (a FIFO cannot be fsynced, so the
    // write fails and its temporary file goes). The reader stays open until then: a write to a
    // FIFO with no reader would raise SIGPIPE.
    const int reader = ::open((dir / "progress.kv.tmp").c_str(), O_RDONLY | O_NONBLOCK);
    // With O_NONBLOCK, opening a FIFO to read succeeds at once whether or not a writer is there.
    ASSERT_GE(reader, 0);
    // Waits up to 1000 x 10 ms = 10 s for the writer. exists() looks at the name without opening
    // the FIFO, so the polling itself cannot block.
    for (int i = 0; i < 1000 && dir.exists("progress.kv.tmp"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::close(reader);
    EXPECT_FALSE(dir.exists("progress.kv.tmp"));
    EXPECT_EQ(dir.read("progress.kv"), kGoodFile);
}

TEST_F(KeyValueStoreTest, SavingNowNeverWaitsForTheDisk) {
    dir.write("progress.kv", kGoodFile);
    KeyValueStore store(dir.path());
    // Planted after the store is built, since construction clears the temporary name.
    HungDisk disk(dir / "progress.kv.tmp");
    ASSERT_TRUE(disk.planted());
    store.setInteger("currentCoin", 7);
    const auto start = std::chrono::steady_clock::now();
    // The ten calls share the 500 ms below, so one that waited for the disk would be enough to
    // fail.
    for (int i = 0; i < 10; ++i) store.saveNow();
    // The bound is far above the microseconds it takes and far below any wait for the disk.
    EXPECT_LT(millisecondsSince(start), 500);
    EXPECT_EQ(store.getInteger("currentCoin"), 7);
    EXPECT_EQ(dir.read("progress.kv"), kGoodFile);
}

TEST_F(KeyValueStoreTest, AWaitBeforeExitCountsTowardsTheExitsBound) {
    dir.write("progress.kv", kGoodFile);
    auto store = std::make_unique<KeyValueStore>(dir.path());
    HungDisk disk(dir / "progress.kv.tmp");
    ASSERT_TRUE(disk.planted());
    store->setInteger("currentCoin", 7);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store->flushBeforeExit());
    EXPECT_FALSE(store->flushBeforeExit()) << "a second wait shares the same bound";
    store.reset();
    // Covers two waits and the destruction. With a 3 s bound, separate waits would add up to about
    // 9 s, while the upper limit below is 4.5 s.
    const long took = millisecondsSince(start);
    EXPECT_GE(took, KeyValueStore::kExitWaitMs) << "the disk had its chance";
    EXPECT_LT(took, KeyValueStore::kExitWaitMs + 1500) << "the waits together, not each";
    EXPECT_EQ(dir.read("progress.kv"), kGoodFile);
}

TEST_F(KeyValueStoreTest, AStaleTemporaryFileIsRemovedAtStartUp) {
    dir.write("progress.kv", kGoodFile);
    // Cut off in the middle of a record and holding 9 instead of 120, so reading bestScore shows
    // which of the two files was used.
    dir.write("progress.kv.tmp", "tessavil-kv 1\ni bestScore 9");
    KeyValueStore store(dir.path());
    EXPECT_FALSE(dir.exists("progress.kv.tmp"));
    EXPECT_EQ(store.getInteger("bestScore"), 120) << "the real file is untouched";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeyValueStoreTest, AReadOnlyDirectoryReportsFailureAndKeepsTheFile) {
    dir.write("progress.kv", kGoodFile);
    ::chmod(dir.path().c_str(), 0555);
    // Mode 0555 allows reading but no new names in the directory, so the temporary file cannot be
    // created. Root would not be held back by it, hence the child.
    const int failed = runWithoutPrivileges([&] {
        KeyValueStore store(dir.path());
        int bad = store.getInteger("bestScore") != 120 ? 1 : 0;
        store.setInteger("bestScore", 130);
        bad |= store.flush() || !store.saveFailing() ? 2 : 0;
        bad |= store.getInteger("bestScore") != 130 ? 4 : 0;
        return bad;
    });
    ::chmod(dir.path().c_str(), 0700);
    // The directory is back at 0700 by now, without which neither a later write nor the fixture's
    // clean-up could change its contents.
    EXPECT_EQ(failed, 0) << "1 file read, 2 failure reported, 4 value kept in memory";
    EXPECT_EQ(dir.read("progress.kv"), kGoodFile);
}

TEST_F(KeyValueStoreTest, InvalidKeysAreRefusedAndLogged) {
    KeyValueStore store(dir.path());
    // A newline would split a record in two, and an empty key would leave its field blank. The
    // length 3 keeps the NUL inside the last key, which would otherwise shrink to the valid key
    // "a".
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
    // Without a directory there is no file to fail on, so a set returns true although the value
    // lives in memory alone.
    KeyValueStore store;
    EXPECT_TRUE(store.setInteger("currentCoin", 4));
    EXPECT_EQ(store.getInteger("currentCoin"), 4);
    EXPECT_TRUE(store.filePath().empty());
}

}  // namespace
}  // namespace eng
