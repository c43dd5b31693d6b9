#pragma once
// A disk that never answers, for the store's writer: a FIFO planted as "progress.kv.tmp". Opening
// a FIFO to write blocks in the kernel until someone reads it, so the writer's next write hangs
// until the HungDisk goes. Plant it after the store has started: start-up removes a stale
// temporary file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace eng::testing {

class HungDisk {
  public:
    /// Plants the FIFO at `fifo`; see planted().
    explicit HungDisk(std::string fifo)
        : fifo_(std::move(fifo)), planted_(::mkfifo(fifo_.c_str(), 0600) == 0) {}
    /// False when the name was taken (the writer's own temporary file, say): nothing hangs.
    bool planted() const { return planted_; }
    /// The disk answers: the write to the FIFO fails (a FIFO cannot be fsynced) and the writer
    /// removes it. The reader stays open until then, at most 10 s: a write to a FIFO with no
    /// reader would raise SIGPIPE.
    ~HungDisk() {
        if (!planted_)
            return;
        const int reader = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
        std::error_code ec;
        for (int i = 0;
             i < 1000 && std::filesystem::exists(std::filesystem::symlink_status(fifo_, ec)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (reader >= 0)
            ::close(reader);
    }
    HungDisk(const HungDisk&) = delete;
    HungDisk& operator=(const HungDisk&) = delete;

  private:
    std::string fifo_;
    bool planted_;
};

/// Wall-clock milliseconds since `start`.
inline long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
}

}  // namespace eng::testing
