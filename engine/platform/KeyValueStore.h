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
// Every set is durable when it returns: the whole file is written to "progress.kv.tmp" in the
// same directory, flushed and fsynced, renamed over the old file, and the directory is fsynced.
// A file that does not parse exactly is moved aside to "progress.kv.damaged-N" (the first N
// not taken, so an earlier kept copy is never overwritten), defaults are used, and one line is
// logged. All calls belong to the main thread.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class KeyValueStore {
  public:
    using Value = std::variant<int32_t, bool>;

    static constexpr const char* kFileName = "progress.kv";

    /// Memory-only store: nothing is read or written on disk.
    KeyValueStore() = default;
    /// Store backed by kFileName in `dir` (created if missing); loads it now, moving a damaged
    /// file aside.
    explicit KeyValueStore(std::string dir);

    /// Integer at `key`; `def` when absent or when the key holds a boolean.
    int getInteger(const std::string& key, int def = 0) const;
    /// Boolean at `key`; `def` when absent or when the key holds an integer.
    bool getBool(const std::string& key, bool def = false) const;
    /// Stores an integer (replacing any value of either type) and writes the file. Returns
    /// false when the key is invalid (ignored) or the file could not be written (the value
    /// is kept in memory and the old file is left as it was). Both are logged.
    bool setInteger(const std::string& key, int value);
    /// Stores a boolean; same rules as setInteger.
    bool setBool(const std::string& key, bool value);
    /// True when `key` holds a value of either type.
    bool has(const std::string& key) const;
    /// Every key and value, sorted by key (for debug dumps).
    std::vector<std::pair<std::string, Value>> entries() const;

    /// Full path of the backing file; empty for a memory-only store.
    const std::string& filePath() const { return path_; }
    /// Where the last damaged file was moved; empty when none was found.
    const std::string& keptDamagedPath() const { return keptDamaged_; }
    /// A key is any non-empty string without '\n' or NUL.
    static bool isValidKey(const std::string& key);

  private:
    void load();
    bool set(const std::string& key, Value value);
    bool save();
    void setAsideDamaged(const std::string& reason);

    std::string dir_;
    std::string path_;
    std::string keptDamaged_;
    std::map<std::string, Value> values_;
    // Set when a damaged file could not be moved aside: writing would destroy it.
    bool writesBlocked_ = false;
    // Only the first of a run of failed writes is logged.
    bool lastWriteFailed_ = false;
};

}  // namespace eng
