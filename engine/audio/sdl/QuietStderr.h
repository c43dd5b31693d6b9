#pragma once
// While one lives, whatever the process writes to its standard error goes nowhere. Opening the
// sound device runs libraries that print their own lines to it (ALSA's configuration errors
// when there is no sound card, SDL's driver notices); the backend reports the outcome itself,
// in one line of its own, once the stream is back. Not for use across threads that log.

namespace eng {

class QuietStderr {
  public:
    /// Flushes stderr and points file descriptor 2 at /dev/null (does nothing if it cannot).
    QuietStderr();
    /// Flushes what was written meanwhile (into /dev/null) and puts the real stderr back.
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace eng
