#include "engine/platform/DurableFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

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

DurableFileWriter::DurableFileWriter(std::string dir, std::string path, Snapshot snapshot)
    : dir_(std::move(dir)), path_(std::move(path)), snapshot_(std::move(snapshot)) {
    if constexpr (kThreads)
        thread_ = std::thread([this] { run(); });
}

DurableFileWriter::~DurableFileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void DurableFileWriter::request(uint64_t version, bool now) {
    if constexpr (!kThreads) {
        // No thread to hand it to: the write is done before the call returns.
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (version <= started_)
                return;  // already written
            requested_ = version;
        }
        writeNewest();
        return;
    }
    bool wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requested_ = version;
        wake = sleeping_ || now;
    }
    // A thread that is writing or looking by itself finds the request without a wake-up call.
    if (wake)
        wake_.notify_one();
}

DurableFileWriter::Result DurableFileWriter::result() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return result_;
}

bool DurableFileWriter::wait(uint64_t version, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return done_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return result_.finished >= version; });
}

void DurableFileWriter::run() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(mutex_);
    const auto ready = [this] { return stop_ || requested_ > started_; };
    Clock::time_point lastWrite = Clock::now() - std::chrono::milliseconds(kStayAwakeMs);
    for (;;) {
        const Clock::time_point awakeUntil = lastWrite + std::chrono::milliseconds(kStayAwakeMs);
        while (!ready() && Clock::now() < awakeUntil)
            wake_.wait_for(lock, std::chrono::milliseconds(kPollMs));
        sleeping_ = true;
        wake_.wait(lock, ready);
        sleeping_ = false;
        if (requested_ <= started_)
            return;  // stopping, and the newest version is written
        lock.unlock();
        writeNewest();
        lock.lock();
        lastWrite = Clock::now();
    }
}

void DurableFileWriter::writeNewest() {
    uint64_t version = 0;
    const std::string text = snapshot_(version);
    std::string why;
    const bool ok = writeDurably(dir_, path_, text, why);
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = std::max(started_, version);
    result_.finished = version;
    result_.lastOk = ok;
    if (ok) {
        result_.saved = version;
    } else {
        result_.error = std::move(why);
    }
    done_.notify_all();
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
