#pragma once
// Whether this build may start threads. The browser build runs on the page's one thread, so the
// page needs no cross-origin isolation: work the desktop hands to a thread runs there on the
// caller's thread at the same point, and results and their order stay the same.

namespace eng {

#ifdef __EMSCRIPTEN__
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

/// Best effort: lets the calling worker thread give way to the others, above all the main thread
/// with its frames, where a thread has a priority of its own (Linux and Android); else nothing.
void giveWayToOtherThreads();

}  // namespace eng
