// What every fuzz target shares: a quiet log (a refused input logs a line, and millions of them
// would drown the fuzzer's own output) and a stop that libFuzzer reports as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Services.h"
#include "engine/platform/Log.h"

namespace fuzz {

/// Installs a log that drops every line, once per process.
inline void quietLog() {
    static eng::Log log;
    static bool installed = false;
    if (!installed) {
        log.setSink([](eng::Log::Level, const std::string&) {});
        eng::services().log = &log;
        installed = true;
    }
}

/// Stops the run with `what` when `ok` is false: the input broke a promise of the reader.
inline void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz
