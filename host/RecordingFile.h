#pragma once
// One input recording being written: the header, then one line per event as it happens, each
// flushed, so a run that crashes still leaves what led to it. With a size limit, the recording
// closes itself with an "end" line at the first frame that starts once the limit is reached: a
// prefix of the run that replays exactly as far as it goes.

#include <cstdio>
#include <string>

class RecordingFile {
  public:
    /// No limit on the size.
    static constexpr long kUnlimited = -1;

    RecordingFile() = default;
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    /// Creates `path` and writes `header`; false (with `error`) when the file cannot be made.
    /// `maxBytes` bounds the file (kUnlimited or a size in bytes).
    bool open(const std::string& path, const std::string& header, long maxBytes,
              std::string& error);
    /// Writes an event line of `frame`; at a new frame beyond the limit it ends the recording.
    void write(long frame, const std::string& line);
    /// Writes the "end" line before `frame` and closes the file; does nothing when closed.
    void finish(long frame);
    /// True between open() and the end of the recording.
    bool isOpen() const { return file_ != nullptr; }
    /// The errno of the first write that failed, 0 while every line reached the file.
    int error() const { return error_; }
    /// True once the size limit ended the recording.
    bool full() const { return full_; }

  private:
    void put(const std::string& text);

    std::FILE* file_ = nullptr;
    long maxBytes_ = kUnlimited;
    long written_ = 0;
    long lastFrame_ = 0;
    int error_ = 0;
    bool full_ = false;
};
