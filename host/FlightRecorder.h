#pragma once
// Where the window's runs keep their input: every run in a window is recorded (its seed, the
// progress it started from and every input), so a fault a player saw can be replayed frame for
// frame with --replay. The recordings are files "run-YYYYMMDD-HHMMSS-MMM.txt" (UTC) in the
// "recordings" folder of the data folder; the last kKept runs are kept, each at most kMaxBytes.

#include <string>

class FlightRecorder {
  public:
    /// Runs kept, the one starting now included.
    static constexpr int kKept = 10;
    /// The size at which a recording ends itself: about an hour of dragging the aim.
    static constexpr long kMaxBytes = 4L << 20;

    /// The recordings folder of `dataDir`.
    static std::string folderIn(const std::string& dataDir);
    /// Makes the folder, removes the oldest recordings so that kKept - 1 are left, and returns
    /// the path for a new one named after `unixMillis`; empty (with `error`) when the folder
    /// cannot be made.
    static std::string nextRecording(const std::string& dataDir, long long unixMillis,
                                     std::string& error);
};
