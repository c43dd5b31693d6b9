// The save-file reader on any bytes, with a save-and-reload round trip:
// - what the reader accepts is written back and read again to the same values;
// - the bytes, split into lines, are keys the game could set: they are saved through a real
//   store, flushed, and a second store reloads exactly them;
// - the bytes as a save file on disk load to what the reader says, or are set aside, never
//   half-read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/platform/KeyValueStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;
using Values = eng::KeyValueStore::Values;

void roundTrip(const Values& values) {
    const std::string text = eng::KeyValueStore::serialize(values);
    Values back;
    std::string why;
    fuzz::require(eng::KeyValueStore::parse(text, back, why), "a written file reads back");
    fuzz::require(back == values, "a written file reads back to the same values");
    fuzz::require(eng::KeyValueStore::serialize(back) == text, "writing is deterministic");
}

// A fresh save folder per process, on a memory file system when there is one; removed at exit.
struct SaveDir {
    SaveDir() {
        const fs::path base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
        path = (base / ("tessavil-fuzz-kv-" + std::to_string(::getpid()))).string();
        fs::create_directories(path);
    }
    ~SaveDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& saveDir() {
    static const SaveDir dir;
    return dir.path;
}

void clearSaveDir() {
    for (const auto& entry : fs::directory_iterator(saveDir())) fs::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);

    Values parsed;
    std::string why;
    const bool accepted = eng::KeyValueStore::parse(text, parsed, why);
    fuzz::require(accepted || !why.empty(), "a refused file says why");
    if (accepted)
        roundTrip(parsed);

    // The same bytes as the file a store finds at start-up.
    clearSaveDir();
    std::ofstream(fs::path(saveDir()) / eng::KeyValueStore::kFileName, std::ios::binary) << text;
    {
        eng::KeyValueStore store(saveDir());
        const auto entries = store.entries();
        fuzz::require(Values(entries.begin(), entries.end()) == (accepted ? parsed : Values{}),
                      "a store loads what the reader accepts, and nothing else");
        fuzz::require(accepted == store.keptDamagedPath().empty(),
                      "a file the reader refuses is set aside");
    }

    // The bytes as keys: every valid line becomes a value, saved, flushed and reloaded.
    clearSaveDir();
    Values made;
    {
        eng::KeyValueStore store(saveDir());
        size_t start = 0;
        for (int n = 0; start <= text.size() && n < 64; ++n) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string key = text.substr(start, end - start);
            start = end + 1;
            if (!eng::KeyValueStore::isValidKey(key))
                continue;
            if (n % 2 == 0) {
                store.setInteger(key, static_cast<int>(key.size() * 2654435761u));
                made[key] = static_cast<int32_t>(key.size() * 2654435761u);
            } else {
                store.setBool(key, key.size() % 2 == 1);
                made[key] = key.size() % 2 == 1;
            }
        }
        fuzz::require(store.flush(), "a writable folder takes every write");
    }
    roundTrip(made);
    const auto reloaded = eng::KeyValueStore(saveDir()).entries();
    fuzz::require(Values(reloaded.begin(), reloaded.end()) == made,
                  "a reloaded store holds exactly what was saved");
    return 0;
}
