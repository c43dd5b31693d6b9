#include "host/RecordingFile.h"

#include <cerrno>
#include <cstring>

#include "host/InputScript.h"

RecordingFile::~RecordingFile() {
    if (file_)
        std::fclose(file_);
}

bool RecordingFile::open(const std::string& path, const std::string& header, long maxBytes,
                         std::string& error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    maxBytes_ = maxBytes;
    put(header);
    return true;
}

void RecordingFile::put(const std::string& text) {
    // A full disk fails quietly otherwise, leaving a recording that cannot be replayed.
    if ((std::fputs(text.c_str(), file_) == EOF || std::fflush(file_) == EOF) && error_ == 0)
        error_ = errno;
    written_ += static_cast<long>(text.size());
}

void RecordingFile::write(long frame, const std::string& line) {
    if (!file_)
        return;
    // Cut only where a frame begins, so the prefix holds every event of the frames it runs.
    if (maxBytes_ != kUnlimited && written_ >= maxBytes_ && frame > lastFrame_) {
        full_ = true;
        finish(frame);
        return;
    }
    lastFrame_ = frame;
    put(line);
}

void RecordingFile::finish(long frame) {
    if (!file_)
        return;
    put(InputScript::endLine(frame));
    if (std::fclose(file_) != 0 && error_ == 0)
        error_ = errno;
    file_ = nullptr;
}
