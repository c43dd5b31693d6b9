#pragma once
// Tagged, printf-style log lines. The Log object reachable through services().log decides where
// lines go (a sink tests can capture, or stderr); with no Log installed the static helpers
// write straight to stderr, so logging works before the engine starts and after it stops.

#include <functional>
#include <string>

namespace eng {

class Log {
  public:
    enum class Level { Debug, Info, Warn, Error };
    /// Receives one finished line: "tag: message", no trailing newline.
    using Sink = std::function<void(Level, const std::string& line)>;

    /// Routes lines to `sink`; an empty sink restores stderr.
    void setSink(Sink sink) { sink_ = std::move(sink); }
    /// Lines below `level` are dropped (default: everything passes).
    void setMinLevel(Level level) { minLevel_ = level; }
    Level minLevel() const { return minLevel_; }
    /// Delivers one line to the sink or stderr; may be called from any thread the sink allows.
    void write(Level level, const std::string& tag, const std::string& message);

    /// Formats and writes under `tag` through services().log, or stderr when none is installed.
    static void print(Level level, const char* tag, const char* fmt, ...)
        __attribute__((format(printf, 3, 4)));
    /// Engine-tagged ("eng") shorthands of print().
    static void debug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    /// One-letter name of a level ("D", "I", "W", "E"), as stderr lines show it.
    static const char* levelName(Level level);

  private:
    Sink sink_;
    Level minLevel_ = Level::Debug;
};

}  // namespace eng
