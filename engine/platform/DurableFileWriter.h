#pragma once
// Writes the newest version of a file's content on a thread of its own (in a build without
// threads, within request() itself), so that the file on disk is always a whole old or a whole
// new version: the content goes to "<path>.tmp", is fsynced, renamed over <path>, and the
// directory is fsynced. The owner says when a newer version exists;
// the thread asks for the newest content only when it starts a write, so a burst of versions
// costs one write, and the owner's thread never waits unless it asks to. For a while after a
// write the thread looks for newer versions every kPollMs by itself, so the owner's next
// requests cost no wake-up call (a few microseconds each on a busy machine).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

class DurableFileWriter {
  public:
    /// How often the thread looks for a newer version by itself, for kStayAwakeMs after a write.
    static constexpr int kPollMs = 2;
    static constexpr int kStayAwakeMs = 1000;

    /// Called on the writer thread when a write starts: the newest content, and its version.
    using Snapshot = std::function<std::string(uint64_t& version)>;

    /// What the thread has done so far.
    struct Result {
        /// Version of the last write that ran (0: none yet).
        uint64_t finished = 0;
        /// Version of the last write that reached the disk (0: none yet).
        uint64_t saved = 0;
        /// False when the last write that ran failed.
        bool lastOk = true;
        /// Why the last failed write failed.
        std::string error;
    };

    /// Writer of `path`, whose directory is `dir`, taking content from `snapshot`; the thread
    /// (where there is one) starts now.
    DurableFileWriter(std::string dir, std::string path, Snapshot snapshot);
    /// Writes a version still waiting, then stops the thread.
    ~DurableFileWriter();
    DurableFileWriter(const DurableFileWriter&) = delete;
    DurableFileWriter& operator=(const DurableFileWriter&) = delete;

    /// Says that content of `version` (higher than any before) exists; it, or a newer one, is
    /// written within kPollMs. Wakes the thread only when it sleeps or `now` is true.
    void request(uint64_t version, bool now = false);
    /// A copy of the progress so far; holds the lock only to copy.
    Result result() const;
    /// Waits until a write of `version` or newer has run, at most `timeoutMs`; true when it has.
    bool wait(uint64_t version, int timeoutMs) const;

    /// Writes `data` to `path` durably (the sequence above) on the calling thread; false with a
    /// reason in `why` when any step before the rename fails (the old file is then untouched).
    static bool writeDurably(const std::string& dir, const std::string& path,
                             const std::string& data, std::string& why);

  private:
    void run();
    // Takes the newest content from the snapshot, writes it and records the result.
    void writeNewest();

    const std::string dir_;
    const std::string path_;
    const Snapshot snapshot_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    mutable std::condition_variable done_;
    uint64_t requested_ = 0;
    uint64_t started_ = 0;
    // True while the thread waits without looking by itself: a request must wake it.
    bool sleeping_ = false;
    bool stop_ = false;
    Result result_;
    // Last, so everything it uses exists before it starts.
    std::thread thread_;
};

}  // namespace eng
