#pragma once
// How the C library's allocator is asked to treat big blocks. Pictures come and go in blocks of
// megabytes (decoded bands, texture surfaces, baked copies). glibc's default raises its mmap
// threshold to the size of each big block freed, so that later ones come from the heaps of the
// threads that asked for them and stay resident there once freed. A fixed threshold hands every
// big block back to the system as soon as it is freed.

namespace eng {

/// Blocks of 256 KiB and more are mapped on their own and returned when freed (glibc; elsewhere
/// nothing). Safe to call more than once; call before the first pictures are loaded.
void returnBigBlocksWhenFreed();

}  // namespace eng
