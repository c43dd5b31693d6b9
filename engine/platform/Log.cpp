/*
 * Formats printf-style arguments into one string and delivers it as a "tag: message" line. The
 * variadic helpers open a va_list and pass it to dispatch, which formats first and then picks the
 * route. An installed Log applies its minimum level and sink in write; without one the line goes
 * to stderr unfiltered. Formatting is therefore paid for even when write drops the line.
 */
#include "engine/platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/base/Services.h"

namespace eng {

namespace {

// Measures with one vsnprintf and prints with a second. The first uses up the list it reads, so it
// gets a copy and `args` stays fresh for the second. Empty text and a formatting error (n <= 0)
// both give an empty string.
std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    // Room for the terminating NUL: "abc" gives n = 3 and a buffer of 4, of which the string takes
    // 3.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

void writeStderr(Log::Level level, const std::string& line) {
    std::fprintf(stderr, "%s/%s\n", Log::levelName(level), line.c_str());
}

void dispatch(Log::Level level, const char* tag, const char* fmt, va_list args) {
    std::string message = vformat(fmt, args);
    if (Log* log = services().log) {
        log->write(level, tag, message);
    } else {
        writeStderr(level, std::string(tag) + ": " + message);
    }
}

}  // namespace

void Log::write(Level level, const std::string& tag, const std::string& message) {
    // Levels compare in declaration order, so a minimum of Warn drops Debug and Info.
    if (level < minLevel_)
        return;
    std::string line = tag + ": " + message;
    if (sink_) {
        sink_(level, line);
    } else {
        writeStderr(level, line);
    }
}

const char* Log::levelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "D";
        case Level::Info:
            return "I";
        case Level::Warn:
            return "W";
        case Level::Error:
            return "E";
    }
    return "?";
}

void Log::print(Level level, const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    dispatch(level, tag, fmt, args);
    va_end(args);
}

void Log::debug(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    dispatch(Level::Debug, "eng", fmt, args);
    va_end(args);
}

void Log::info(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    dispatch(Level::Info, "eng", fmt, args);
    va_end(args);
}

void Log::warn(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    dispatch(Level::Warn, "eng", fmt, args);
    va_end(args);
}

void Log::error(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    dispatch(Level::Error, "eng", fmt, args);
    va_end(args);
}

}  // namespace eng
