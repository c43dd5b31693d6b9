#pragma once
// A log line for an event that may repeat thousands of times (a result nobody is there to take),
// rate-limited: the first of a run is logged in full by the caller, the rest are only counted,
// and the count is logged when it reaches 10, 100, 1000... and when the run ends. Not
// thread-safe: callers guard it with their own lock.

#include <cstdint>
#include <string>
#include <utility>

#include "engine/platform/Log.h"

namespace eng {

class RepeatedLogLine {
  public:
    /// Count lines go under `tag` at `level` as "<what>: N in all".
    RepeatedLogLine(Log::Level level, std::string tag, std::string what)
        : level_(level), tag_(std::move(tag)), what_(std::move(what)) {}

    /// Counts one event; true when it starts a run, and the caller should log it in full.
    bool occurred();
    /// Ends the run (the event stopped happening): logs the count when more than one came.
    void endRun();

  private:
    void logCount(const char* suffix) const;

    Log::Level level_;
    std::string tag_;
    std::string what_;
    uint64_t count_ = 0;
    uint64_t nextMilestone_ = 10;
};

}  // namespace eng
