#include "engine/platform/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/platform/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "tessavil-kv 1";
// Far beyond any real progress file; a bigger one is garbage, not progress.
constexpr uintmax_t kMaxFileBytes = 1u << 20;

bool isPlainKeyByte(unsigned char c) {
    return c > ' ' && c <= '~' && c != '%';
}

std::string escapeKey(const std::string& key) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : key) {
        if (isPlainKeyByte(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescapeKey(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            if (i + 2 >= text.size())
                return std::nullopt;
            int hi = hexDigit(text[i + 1]);
            int lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (isPlainKeyByte(c)) {
            out += static_cast<char>(c);
        } else {
            return std::nullopt;
        }
    }
    if (!KeyValueStore::isValidKey(out))
        return std::nullopt;
    return out;
}

// Strict decimal int32: optional '-', digits only, no blanks, no '+', in range.
std::optional<int32_t> parseInt(const std::string& text) {
    if (text.empty() || text == "-")
        return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Splits "a b c" on single blanks; the writer never emits runs of blanks.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t blank = line.find(' ', start);
        fields.push_back(line.substr(start, blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return fields;
}

// Parses a whole file; on failure returns nothing and says why.
std::optional<std::map<std::string, KeyValueStore::Value>> parse(const std::string& text,
                                                                 std::string& why) {
    std::map<std::string, KeyValueStore::Value> values;
    if (text.empty()) {
        why = "empty file";
        return std::nullopt;
    }
    if (text.back() != '\n') {
        why = "truncated (no final newline)";
        return std::nullopt;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    if (lines.front() != kHeader) {
        why = "bad header";
        return std::nullopt;
    }
    bool ended = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> f = splitFields(lines[i]);
        std::string where = "line " + std::to_string(i + 1);
        if (ended) {
            why = where + ": data after the end line";
            return std::nullopt;
        }
        if (f.size() == 2 && f[0] == "end") {
            auto count = parseInt(f[1]);
            if (!count || static_cast<size_t>(*count) != values.size()) {
                why = where + ": record count does not match";
                return std::nullopt;
            }
            ended = true;
            continue;
        }
        if (f.size() != 3 || (f[0] != "i" && f[0] != "b")) {
            why = where + ": not a record";
            return std::nullopt;
        }
        auto key = unescapeKey(f[1]);
        if (!key) {
            why = where + ": bad key";
            return std::nullopt;
        }
        if (!values.empty() && *key <= values.rbegin()->first) {
            why = where + ": keys out of order or repeated";
            return std::nullopt;
        }
        if (f[0] == "i") {
            auto n = parseInt(f[2]);
            if (!n) {
                why = where + ": bad integer";
                return std::nullopt;
            }
            values.emplace(*key, *n);
        } else {
            if (f[2] != "0" && f[2] != "1") {
                why = where + ": bad boolean";
                return std::nullopt;
            }
            values.emplace(*key, f[2] == "1");
        }
    }
    if (!ended) {
        why = "truncated (no end line)";
        return std::nullopt;
    }
    return values;
}

std::string serialize(const std::map<std::string, KeyValueStore::Value>& values) {
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [key, value] : values) {
        if (const auto* n = std::get_if<int32_t>(&value)) {
            out += "i " + escapeKey(key) + " " + std::to_string(*n) + "\n";
        } else {
            out += "b " + escapeKey(key) + (std::get<bool>(value) ? " 1\n" : " 0\n");
        }
    }
    out += "end " + std::to_string(values.size()) + "\n";
    return out;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes `data` to `path` so that either the old or the new content is there after a crash.
bool writeDurably(const std::string& dir, const std::string& path, const std::string& data,
                  std::string& why) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::string("cannot create ") + tmp + ": " + std::strerror(errno);
        return false;
    }
    int err = 0;
    if (!writeAll(fd, data) || ::fsync(fd) != 0)
        err = errno != 0 ? errno : EIO;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        why = std::string("cannot write ") + path + ": " + std::strerror(err);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself lives in the directory: sync it, or a crash could bring the old file back.
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

KeyValueStore::KeyValueStore(std::string dir) : dir_(std::move(dir)) {
    if (dir_.empty())
        dir_ = ".";
    path_ = (fs::path(dir_) / kFileName).string();
    std::error_code ec;
    fs::create_directories(dir_, ec);
    load();
}

bool KeyValueStore::isValidKey(const std::string& key) {
    return !key.empty() && key.find('\n') == std::string::npos &&
           key.find('\0') == std::string::npos;
}

int KeyValueStore::getInteger(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return def;
    const auto* n = std::get_if<int32_t>(&it->second);
    return n ? *n : def;
}

bool KeyValueStore::getBool(const std::string& key, bool def) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return def;
    const auto* b = std::get_if<bool>(&it->second);
    return b ? *b : def;
}

bool KeyValueStore::setInteger(const std::string& key, int value) {
    return set(key, Value(static_cast<int32_t>(value)));
}

bool KeyValueStore::setBool(const std::string& key, bool value) {
    return set(key, Value(value));
}

bool KeyValueStore::has(const std::string& key) const {
    return values_.count(key) > 0;
}

std::vector<std::pair<std::string, KeyValueStore::Value>> KeyValueStore::entries() const {
    return {values_.begin(), values_.end()};
}

bool KeyValueStore::set(const std::string& key, Value value) {
    if (!isValidKey(key)) {
        Log::print(Log::Level::Warn, "store", "ignored a key that is empty or holds a newline/NUL");
        return false;
    }
    values_[key] = value;
    return save();
}

bool KeyValueStore::save() {
    if (path_.empty())
        return true;
    std::string why;
    bool ok = false;
    if (writesBlocked_) {
        why = "a damaged " + path_ + " could not be moved aside; keeping it untouched";
    } else {
        ok = writeDurably(dir_, path_, serialize(values_), why);
    }
    if (!ok && !lastWriteFailed_) {
        Log::print(Log::Level::Error, "store", "progress not saved: %s", why.c_str());
    }
    lastWriteFailed_ = !ok;
    return ok;
}

void KeyValueStore::load() {
    std::error_code ec;
    auto status = fs::symlink_status(path_, ec);
    if (ec || status.type() == fs::file_type::not_found)
        return;
    if (status.type() != fs::file_type::regular) {
        setAsideDamaged("not a regular file");
        return;
    }
    uintmax_t size = fs::file_size(path_, ec);
    if (ec) {
        setAsideDamaged("unreadable size");
        return;
    }
    if (size > kMaxFileBytes) {
        setAsideDamaged("implausibly large");
        return;
    }
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        // Unreadable is not damaged: nothing is moved, but writing over it is not safe either.
        writesBlocked_ = true;
        Log::print(Log::Level::Error, "store", "cannot read %s; saving is off", path_.c_str());
        return;
    }
    std::string why;
    auto parsed = parse(text.str(), why);
    if (!parsed) {
        setAsideDamaged(why);
        return;
    }
    values_ = std::move(*parsed);
}

void KeyValueStore::setAsideDamaged(const std::string& reason) {
    for (int n = 1; n < 10000; ++n) {
        std::string kept = path_ + ".damaged-" + std::to_string(n);
        bool moved = false;
        // link() fails when the target exists, so an earlier kept copy can never be replaced.
        if (::link(path_.c_str(), kept.c_str()) == 0) {
            moved = ::unlink(path_.c_str()) == 0;
        } else if (errno == EEXIST) {
            continue;
        } else if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP) {
            // No hard links here: claim the name first so rename replaces only our placeholder.
            int fd = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd >= 0) {
                ::close(fd);
                moved = ::rename(path_.c_str(), kept.c_str()) == 0;
                if (!moved)
                    ::unlink(kept.c_str());
            }
        }
        if (moved) {
            keptDamaged_ = kept;
            Log::print(Log::Level::Error, "store", "%s is damaged (%s); kept as %s, using defaults",
                       path_.c_str(), reason.c_str(), kept.c_str());
            return;
        }
        break;
    }
    writesBlocked_ = true;
    Log::print(Log::Level::Error, "store",
               "%s is damaged (%s) and cannot be moved aside; using defaults, saving is off",
               path_.c_str(), reason.c_str());
}

}  // namespace eng
