/*
 * Picks the file path for a new recording and keeps the folder bounded. nextRecording() lists the
 * files whose names fit the recording pattern, deletes the oldest of them, then looks for an
 * unused name starting from the given time. It only returns the path and does not create the file.
 */
#include "host/FlightRecorder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool isRecording(const fs::path& path) {
    const std::string name = path.filename().string();
    // "run-" and ".txt" already make 8 characters, so something must stand between them. Other
    // files in the folder are neither counted nor deleted.
    return name.size() > 8 && name.rfind("run-", 0) == 0 &&
           name.compare(name.size() - 4, 4, ".txt") == 0;
}

// "run-20270102-094012-345.txt": names sort as the runs began.
std::string nameFor(long long unixMillis) {
    const std::time_t seconds = static_cast<std::time_t>(unixMillis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char name[64];
    std::snprintf(name, sizeof name, "run-%04d%02d%02d-%02d%02d%02d-%03d.txt", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(unixMillis % 1000));
    return name;
}

}  // namespace

std::string FlightRecorder::folderIn(const std::string& dataDir) {
    return (fs::path(dataDir) / "recordings").string();
}

std::string FlightRecorder::nextRecording(const std::string& dataDir, long long unixMillis,
                                          std::string& error) {
    const fs::path folder = folderIn(dataDir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the recordings folder " + folder.string() + ": " + ec.message();
        return {};
    }
    std::vector<fs::path> kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && isRecording(entry.path()))
            kept.push_back(entry.path());
    }
    std::sort(kept.begin(), kept.end());
    const size_t room = kKept - 1;
    // Adding room to i, rather than subtracting it from the unsigned size, keeps a folder of fewer
    // than 9 recordings from wrapping round. With 12 kept, i runs from 0 to 2 and 9 stay.
    for (size_t i = 0; i + room < kept.size(); ++i) fs::remove(kept[i], ec);
    // Two runs in the same millisecond (or a clock set back): the next free name after it.
    fs::path path = folder / nameFor(unixMillis);
    for (long long later = unixMillis + 1; fs::exists(path, ec) && later < unixMillis + 1000;
         ++later)
        path = folder / nameFor(later);
    return path.string();
}
