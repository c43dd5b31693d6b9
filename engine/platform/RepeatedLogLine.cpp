/*
 * Counts repeats of an event, logging the total at growing milestones until endRun() resets the
 * state for the next run.
 */
#include "engine/platform/RepeatedLogLine.h"

namespace eng {

bool RepeatedLogLine::occurred() {
    if (++count_ == nextMilestone_) {
        logCount(" so far");
        // When ten times more would overflow, 0 ends the milestones, as the count is already past
        // it.
        nextMilestone_ = nextMilestone_ <= UINT64_MAX / 10 ? nextMilestone_ * 10 : 0;
    }
    return count_ == 1;
}

void RepeatedLogLine::endRun() {
    if (count_ > 1)
        logCount("");
    count_ = 0;
    nextMilestone_ = 10;
}

void RepeatedLogLine::logCount(const char* suffix) const {
    Log::print(level_, tag_.c_str(), "%s: %llu in all%s", what_.c_str(),
               static_cast<unsigned long long>(count_), suffix);
}

}  // namespace eng
