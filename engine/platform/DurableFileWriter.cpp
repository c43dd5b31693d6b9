#include "engine/platform/DurableFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/platform/StorageSync.h"
#include "engine/platform/ThreadSupport.h"

namespace eng {

namespace {

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

struct DurableFileWriter::State {
    State(std::string dir, std::string path, Snapshot snapshot)
        : dir(std::move(dir)), path(std::move(path)), snapshot(std::move(snapshot)) {}

    // The thread's loop: writes each newer version until stopped with nothing left to write.
    void run();
    // Takes the newest content from the snapshot, writes it and records the result.
    void writeNewest();

    const std::string dir;
    const std::string path;
    const Snapshot snapshot;
    std::mutex mutex;
    std::condition_variable wake;
    // Told of every finished write and of the thread's end.
    std::condition_variable done;
    uint64_t requested = 0;
    uint64_t started = 0;
    // True while the thread waits without looking by itself: a request must wake it.
    bool sleeping = false;
    bool stop = false;
    // Set by the thread as its last step.
    bool ended = false;
    Result result;
    // Counts changes to result, so the owner can see that nothing changed without the lock.
    std::atomic<uint64_t> resultChanges{0};
};

DurableFileWriter::DurableFileWriter(std::string dir, std::string path, Snapshot snapshot)
    : state_(std::make_shared<State>(std::move(dir), std::move(path), std::move(snapshot))) {
    if constexpr (kThreads) {
        ended_ = false;
        thread_ = std::thread([state = state_] { state->run(); });
    }
}

DurableFileWriter::~DurableFileWriter() {
    if (!stopped_)
        stop(kStopWaitMs);
}

bool DurableFileWriter::stop(int timeoutMs) {
    if (stopped_)
        return ended_;
    stopped_ = true;
    if (!thread_.joinable())
        return ended_;
    {
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->stop = true;
        state_->wake.notify_one();
        ended_ = state_->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                       [&] { return state_->ended; });
    }
    if (ended_) {
        thread_.join();
    } else {
        // Stuck in the kernel: it holds its own share of the state and ends when the write
        // returns, or with the process.
        thread_.detach();
    }
    return ended_;
}

void DurableFileWriter::request(uint64_t version, bool now) {
    State& s = *state_;
    if constexpr (!kThreads) {
        // No thread to hand it to: the write is done before the call returns.
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (version <= s.started)
                return;  // already written
            s.requested = version;
        }
        s.writeNewest();
        return;
    }
    bool wake;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.requested = version;
        wake = s.sleeping || now;
    }
    // A thread that is writing or looking by itself finds the request without a wake-up call.
    if (wake)
        s.wake.notify_one();
}

uint64_t DurableFileWriter::resultChanges() const {
    return state_->resultChanges.load(std::memory_order_acquire);
}

DurableFileWriter::Result DurableFileWriter::result() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->result;
}

bool DurableFileWriter::wait(uint64_t version, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return state_->result.finished >= version; });
}

void DurableFileWriter::State::run() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(mutex);
    const auto ready = [this] { return stop || requested > started; };
    Clock::time_point lastWrite = Clock::now() - std::chrono::milliseconds(kStayAwakeMs);
    for (;;) {
        const Clock::time_point awakeUntil = lastWrite + std::chrono::milliseconds(kStayAwakeMs);
        while (!ready() && Clock::now() < awakeUntil)
            wake.wait_for(lock, std::chrono::milliseconds(kPollMs));
        sleeping = true;
        wake.wait(lock, ready);
        sleeping = false;
        if (requested <= started)
            break;  // stopping, and the newest version is written
        lock.unlock();
        writeNewest();
        lock.lock();
        lastWrite = Clock::now();
    }
    ended = true;
    done.notify_all();
}

void DurableFileWriter::State::writeNewest() {
    uint64_t version = 0;
    {
        // What the write answers should the snapshot fail before it says.
        std::lock_guard<std::mutex> lock(mutex);
        version = requested;
    }
    std::string why;
    bool ok = false;
    try {
        const std::string text = snapshot(version);
        ok = writeDurably(dir, path, text, why);
    } catch (const std::bad_alloc&) {
        // Memory another part of the program took must not end it from this thread: the write
        // fails like any other (the short reason needs no memory) and the next one tries again.
        why = "out of memory";
    }
    std::lock_guard<std::mutex> lock(mutex);
    started = std::max(started, version);
    result.finished = version;
    result.lastOk = ok;
    if (ok) {
        result.saved = version;
    } else {
        result.error = std::move(why);
    }
    resultChanges.fetch_add(1, std::memory_order_release);
    done.notify_all();
}

bool DurableFileWriter::writeDurably(const std::string& dir, const std::string& path,
                                     const std::string& data, std::string& why) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::string("cannot create ") + tmp + ": " + std::strerror(errno);
        return false;
    }
    int err = 0;
    if (!writeAll(fd, data) || ::fsync(fd) != 0)
        err = errno != 0 ? errno : EIO;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        why = std::string("cannot write ") + path + ": " + std::strerror(err);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself lives in the directory: sync it, or a crash could bring the old file back.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    syncStorage();
    return true;
}

}  // namespace eng
