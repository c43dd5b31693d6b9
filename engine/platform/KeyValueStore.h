#pragma once
// The persistent key-value store of saved progress: int32 integers and booleans by key.
//
// File: "<dir>/progress.kv", UTF-8 text, one record per line, each line ending in '\n':
//     tessavil-kv 1            header: format name and version
//     i <key> <int32>          an integer, decimal, optional leading '-'
//     b <key> 0|1              a boolean
//     end <count>              trailer: number of records above (so a cut-off file is caught)
// Records are sorted by key and keys are unique. In <key> every byte outside '!'..'~', and '%'
// itself, is written as %XX (two upper-case hex digits), so a key never contains a blank.
//
// A set changes the value in memory at once; reads never wait for the disk. The disk work runs
// on a writer thread that persists the newest values (a burst of sets becomes one write): the
// whole file is written to "progress.kv.tmp" in the same directory, fsynced, renamed over the
// old file, and the directory is fsynced, so the file on disk is always the old or the new
// version. flush() waits for that; saveNow() only wakes the writer (a hung disk must not hold
// the main thread when the app goes to the background). Exit is the one wait the game makes:
// flushBeforeExit() and the destructor share kExitWaitMs in all, and the destructor says in one
// log line which keys could not be saved. A failed write is retried by the next set, saveNow or
// flush; saveFailing() tells the owner whether the values in memory are reaching the disk.
//
// A "progress.kv" that is a symbolic link (as dotfile managers make) is followed, through any
// chain of links: the file is read through it and written beside the link's final target
// ("<target>.tmp" renamed onto the target), so the link survives. A link that dangles names the
// file to create; one that loops, or leads to something other than a regular file, is set aside
// as a damaged file is (the link itself, never what it points to).
//
// At start-up a "progress.kv.tmp" left by a crash is removed. A file that does not parse exactly
// is moved aside to "progress.kv.damaged-N" (the first N not taken, so an earlier kept copy is
// never overwritten), defaults are used, and one line is logged. A file that cannot be read is
// kept as it is and never written over. All calls belong to the main thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class DurableFileWriter;

class KeyValueStore {
  public:
    using Value = std::variant<int32_t, bool>;
    using Values = std::map<std::string, Value>;

    static constexpr const char* kFileName = "progress.kv";

    /// Memory-only store: nothing is read or written on disk.
    KeyValueStore();
    /// Store backed by kFileName in `dir` (created if missing); loads it now, moving a damaged
    /// file aside and removing a stale temporary file.
    explicit KeyValueStore(std::string dir);
    /// Flushes, waiting at most what is left of kExitWaitMs (see flushBeforeExit), stops the
    /// writer and logs one line naming the keys the file could not take (or may not have taken,
    /// when the disk did not answer in time).
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Integer at `key`; `def` when absent or when the key holds a boolean.
    int getInteger(const std::string& key, int def = 0) const;
    /// Boolean at `key`; `def` when absent or when the key holds an integer.
    bool getBool(const std::string& key, bool def = false) const;
    /// Stores an integer (replacing any value of either type) in memory and queues the file
    /// write. Returns false when the key is invalid (ignored, logged) or when saving is failing
    /// (see saveFailing); the value is kept in memory either way.
    bool setInteger(const std::string& key, int value);
    /// Stores a boolean; same rules as setInteger.
    bool setBool(const std::string& key, bool value);
    /// True when `key` holds a value of either type.
    bool has(const std::string& key) const;
    /// Every key and value, sorted by key (for debug dumps).
    std::vector<std::pair<std::string, Value>> entries() const;
    /// Called on the setting thread with each value set under a valid key (for debug dumps).
    using WriteObserver = std::function<void(const std::string& key, const Value& value)>;
    void setWriteObserver(WriteObserver observer) { writeObserver_ = std::move(observer); }

    /// True when the last write that finished did not reach the disk, or when saving is off
    /// because a damaged or unreadable file must be kept; false again once a write succeeds.
    /// Logs the first failure of a run (the writer thread never logs). Never waits.
    bool saveFailing();
    /// Waits (at most kFlushTimeoutMs) until every value set so far is on disk, retrying a
    /// failed write once; true when the file now holds every value in memory.
    bool flush();
    /// Asks the writer to write every value set so far (a failed write is tried again) and
    /// returns at once, without waiting for the disk: what going to the background calls.
    void saveNow();
    /// flush() for a program about to end: waits at most what is left of kExitWaitMs, whose
    /// clock the first such wait starts and the destructor's wait shares, so exit waits
    /// kExitWaitMs in all however many waits it makes.
    bool flushBeforeExit();
    /// Keys whose value in memory is not the one in the file, as of the last finished write.
    std::vector<std::string> unsavedKeys() const;

    /// Full path of the backing file; empty for a memory-only store.
    const std::string& filePath() const { return path_; }
    /// Where the last damaged file was moved; empty when none was found.
    const std::string& keptDamagedPath() const { return keptDamaged_; }
    /// A key is any non-empty string without '\n' or NUL.
    static bool isValidKey(const std::string& key);

    /// Parses the text of a whole file; on failure returns false, leaves `out` alone and says
    /// why in `why`.
    static bool parse(const std::string& text, Values& out, std::string& why);
    /// The file text holding `values` (every key valid).
    static std::string serialize(const Values& values);

    /// Longest flush() waits for the disk.
    static constexpr int kFlushTimeoutMs = 10000;
    /// Longest the program's exit waits for the disk (flushBeforeExit and the destructor
    /// together); a write still running then is left to end on its own, so a disk that hangs
    /// for good never holds the program at exit.
    static constexpr int kExitWaitMs = 3000;

  private:
    void load();
    bool set(const std::string& key, Value value);
    // Tells the writer (started on first use) that the newest version exists.
    void requestWrite();
    // flush() waiting at most `timeoutMs`.
    bool flushWithin(int timeoutMs);
    // Writes again the values of a failed write, as a version of their own; wakes the writer.
    void retryAndWake();
    // What is left of the exit's wait, starting its clock on the first call.
    int exitWaitLeftMs();
    // Follows path_ through any links to the file to read and write (file_, fileDir_). False
    // when a link that loops or leads to something other than a regular file was set aside
    // (or could not be): there is nothing to load.
    bool resolveLinks();
    // Takes in what the writer has finished: the file's values, failing_, the failure log line.
    void collect();
    // Moves `file` (file_ or a link in its place) aside, or blocks writes when it cannot.
    void setAsideDamaged(const std::string& file, const std::string& reason);

    std::string dir_;
    std::string path_;
    // The file read and written: path_, or where the links at path_ lead; and its directory.
    std::string file_;
    std::string fileDir_;
    // When the exit's wait ends; unset until the first wait of exit.
    std::optional<std::chrono::steady_clock::time_point> exitDeadline_;
    WriteObserver writeObserver_;
    std::string keptDamaged_;
    struct Shared;
    // The values and what the writer took of them; shared with the writer's thread.
    std::shared_ptr<Shared> shared_;
    // What the file holds, as far as this store knows (the loaded file, then each saved write).
    Values onDisk_;
    bool failing_ = false;
    // Set when a damaged or unreadable file could not be moved aside: writing would destroy it.
    bool writesBlocked_ = false;
    // Only the first of a run of failed writes is logged.
    bool failureLogged_ = false;
    // Started with the first set of a file-backed store.
    std::unique_ptr<DurableFileWriter> writer_;
    // The writer's resultChanges() at the last collect that looked at its result.
    bool resultsCollected_ = false;
    uint64_t collectedChanges_ = 0;
};

}  // namespace eng
