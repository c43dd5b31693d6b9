#include "engine/platform/AllocatorSettings.h"

#include <cstdlib>  // says whether the C library is glibc (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

void returnBigBlocksWhenFreed() {
#if defined(__GLIBC__)
    // Headless at the menu this took the peak resident memory from about 45 MB to 37 MB
    // (bench/memory_bench), with no frame slower (bench/frame_bench).
    constexpr int kBigBlockBytes = 256 * 1024;
    (void)mallopt(M_MMAP_THRESHOLD, kBigBlockBytes);
#endif
}

}  // namespace eng
