#include "engine/platform/DurableFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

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

DurableFileWriter::DurableFileWriter(std::string dir, std::string path)
    : dir_(std::move(dir)), path_(std::move(path)), thread_([this] { run(); }) {}

DurableFileWriter::~DurableFileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

uint64_t DurableFileWriter::post(std::string text) {
    uint64_t ticket;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ticket = ++posted_;
        pending_.emplace(ticket, std::move(text));
    }
    wake_.notify_one();
    return ticket;
}

DurableFileWriter::Result DurableFileWriter::result() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return result_;
}

bool DurableFileWriter::wait(uint64_t ticket, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return done_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return result_.finished >= ticket; });
}

void DurableFileWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (!pending_)
            return;  // stopping, and everything posted is written
        auto [ticket, text] = std::move(*pending_);
        pending_.reset();
        lock.unlock();
        std::string why;
        const bool ok = writeDurably(dir_, path_, text, why);
        lock.lock();
        result_.finished = ticket;
        result_.lastOk = ok;
        if (ok) {
            result_.saved = ticket;
        } else {
            result_.error = std::move(why);
        }
        done_.notify_all();
    }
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
    return true;
}

}  // namespace eng
