#pragma once
// Writes the newest version of a file's content on a thread of its own (in a build without
// threads, within request() itself), so that the file on disk is always a whole old or a whole
// new version: the content goes to "<path>.tmp", is fsynced, renamed over <path>, and the
// directory is fsynced. The owner says when a newer version exists;
// the thread asks for the newest content only when it starts a write, so a burst of versions
// costs one write, and the owner's thread never waits unless it asks to. For a while after a
// write the thread looks for newer versions every kPollMs by itself, so the owner's next
// requests cost no wake-up call (a few microseconds each on a busy machine).
//
// A write can hang for good in the kernel (a dead mount or stick), so stopping waits a bounded
// time and then leaves the thread to finish on its own: the thread shares ownership of
// everything it touches, the snapshot function included, so it never reaches freed memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace eng {

class DurableFileWriter {
  public:
    /// How often the thread looks for a newer version by itself, for kStayAwakeMs after a write.
    static constexpr int kPollMs = 2;
    static constexpr int kStayAwakeMs = 1000;
    /// Longest the destructor waits for the thread to write a version still waiting and end.
    static constexpr int kStopWaitMs = 3000;

    /// Called on the writer thread when a write starts: the newest content, and its version.
    /// It may be called after the writer object is gone, so it must own what it reads.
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
    /// stop(kStopWaitMs), unless stop() was called already.
    ~DurableFileWriter();
    DurableFileWriter(const DurableFileWriter&) = delete;
    DurableFileWriter& operator=(const DurableFileWriter&) = delete;

    /// Says that content of `version` (higher than any before) exists; it, or a newer one, is
    /// written within kPollMs. Wakes the thread only when it sleeps or `now` is true.
    void request(uint64_t version, bool now = false);
    /// A copy of the progress so far; holds the lock only to copy.
    Result result() const;
    /// How many times the progress has changed so far; takes no lock.
    uint64_t resultChanges() const;
    /// Waits until a write of `version` or newer has run, at most `timeoutMs`; true when it has.
    bool wait(uint64_t version, int timeoutMs) const;
    /// Asks the thread to write a version still waiting and end, and waits at most `timeoutMs`
    /// for it; true when it has ended. Otherwise it is left running to end on its own and this
    /// returns false. Later calls return the first call's answer at once.
    bool stop(int timeoutMs);

    /// Writes `data` to `path` durably (the sequence above) on the calling thread; false with a
    /// reason in `why` when any step before the rename fails (the old file is then untouched).
    static bool writeDurably(const std::string& dir, const std::string& path,
                             const std::string& data, std::string& why);

  private:
    struct State;

    // Shared with the thread, which may outlive this object.
    std::shared_ptr<State> state_;
    std::thread thread_;
    bool stopped_ = false;
    bool ended_ = true;
};

}  // namespace eng
