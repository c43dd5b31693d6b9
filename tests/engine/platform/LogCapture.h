#pragma once
// Captures every log line written while it lives, by installing its own Log in services().

#include <string>
#include <vector>

#include "engine/base/Services.h"
#include "engine/platform/Log.h"

namespace eng::testing {

class LogCapture {
  public:
    struct Line {
        Log::Level level;
        std::string text;
    };

    LogCapture() : previous_(services().log) {
        log_.setSink([this](Log::Level level, const std::string& line) {
            lines_.push_back({level, line});
        });
        services().log = &log_;
    }
    ~LogCapture() { services().log = previous_; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    /// Lines whose text starts with "<tag>: ".
    std::vector<std::string> tagged(const std::string& tag) const {
        std::vector<std::string> out;
        for (const auto& line : lines_) {
            if (line.text.rfind(tag + ": ", 0) == 0)
                out.push_back(line.text);
        }
        return out;
    }
    void clear() { lines_.clear(); }

  private:
    Log log_;
    Log* previous_;
    std::vector<Line> lines_;
};

}  // namespace eng::testing
