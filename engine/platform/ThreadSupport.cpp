#include "engine/platform/ThreadSupport.h"

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace eng {

void giveWayToOtherThreads() {
#ifdef __linux__
    // On Linux the nice value is per thread, and raising it needs no privilege. Failure only
    // means the work competes as before.
    constexpr int kWorkerNice = 10;
    (void)setpriority(PRIO_PROCESS, 0, kWorkerNice);
#endif
}

}  // namespace eng
