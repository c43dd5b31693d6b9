#pragma once
// Writes the newest of a stream of texts to one file, on a thread of its own, so that the file
// on disk is always a whole old or a whole new text: the text goes to "<path>.tmp", is fsynced,
// renamed over <path>, and the directory is fsynced. Texts posted while a write runs replace
// each other, so a burst costs one write. The owning thread never waits unless it asks to.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace eng {

class DurableFileWriter {
  public:
    /// What the thread has done so far.
    struct Result {
        /// Newest ticket finished, written or replaced by a newer one (0: none yet).
        uint64_t finished = 0;
        /// Ticket of the last text that reached the disk (0: none yet).
        uint64_t saved = 0;
        /// False when the last write that ran failed.
        bool lastOk = true;
        /// Why the last failed write failed.
        std::string error;
    };

    /// Writer of `path`, whose directory is `dir`; the thread starts now.
    DurableFileWriter(std::string dir, std::string path);
    /// Writes what is still pending, then stops the thread.
    ~DurableFileWriter();
    DurableFileWriter(const DurableFileWriter&) = delete;
    DurableFileWriter& operator=(const DurableFileWriter&) = delete;

    /// Queues `text` as the file's next content, replacing a queued text not yet started.
    /// Returns its ticket: 1 for the first post, then one more each time.
    uint64_t post(std::string text);
    /// A copy of the progress so far; holds the lock only to copy.
    Result result() const;
    /// Waits until `ticket` is finished, at most `timeoutMs`; true when it is.
    bool wait(uint64_t ticket, int timeoutMs) const;

    /// Writes `data` to `path` durably (the sequence above) on the calling thread; false with a
    /// reason in `why` when any step before the rename fails (the old file is then untouched).
    static bool writeDurably(const std::string& dir, const std::string& path,
                             const std::string& data, std::string& why);

  private:
    void run();

    const std::string dir_;
    const std::string path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    mutable std::condition_variable done_;
    std::optional<std::pair<uint64_t, std::string>> pending_;
    uint64_t posted_ = 0;
    Result result_;
    bool stop_ = false;
    // Last, so everything it uses exists before it starts.
    std::thread thread_;
};

}  // namespace eng
