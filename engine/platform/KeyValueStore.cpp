#include "engine/platform/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/platform/DurableFileWriter.h"
#include "engine/platform/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeader = "tessavil-kv 1";
// Far beyond any real progress file; a bigger one is garbage, not progress.
constexpr uintmax_t kMaxFileBytes = 1u << 20;
// Links followed before a chain counts as looping, as the kernel's own limit.
constexpr int kMaxLinkHops = 40;

// A blank separates fields and '%' starts an escape, so neither may stand for itself in a key;
// control bytes and bytes above '~' are escaped too.
bool isPlainKeyByte(unsigned char c) {
    return c > ' ' && c <= '~' && c != '%';
}

// Each byte that is not plain becomes '%' and two uppercase hex digits: "a b" gives "a%20b", as
// the blank is 0x20.
std::string escapeKey(const std::string& key) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that c >> 4 stays within 0..15 for bytes above 127 and indexes the hex table
    // correctly.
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
    // Uppercase only, as escapeKey() writes them; a lowercase digit makes the key bad.
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescapeKey(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must exist: in "a%2" the '%' is at 1 and 1 + 2 reaches the size 3, so it
            // is refused; in "%20" 0 + 2 is still inside.
            if (i + 2 >= text.size())
                return std::nullopt;
            int hi = hexDigit(text[i + 1]);
            int lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            // Skips the two digits; the loop's own ++i steps past the '%'.
            i += 2;
        } else if (isPlainKeyByte(c)) {
            out += static_cast<char>(c);
        } else {
            return std::nullopt;
        }
    }
    // Escapes can spell bytes that set() refuses, such as "%0A" for a newline, so the decoded key
    // is checked again.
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
    // ec catches values out of range, such as 2147483648; ptr short of the end catches trailing
    // text, as in "12x".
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
        // On the last field blank is npos, and npos - start is still longer than what is left, so
        // substr() takes the rest. Two blanks in a row yield an empty field, which changes the
        // field count parse() checks.
        fields.push_back(line.substr(start, blank - start));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return fields;
}

// Reads the whole file at `path` (at most `limit` bytes); false with errno set when it cannot.
bool readAll(const std::string& path, uintmax_t limit, std::string& text) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Checked before appending, so text stays within the limit even if the file grew after its
        // size was taken.
        if (n < 0 || text.size() + static_cast<size_t>(n) > limit) {
            // Saved first because close() may change errno, which load() reports.
            const int err = n < 0 ? errno : EFBIG;
            ::close(fd);
            errno = err;
            return false;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

// What the writer thread reads. It is shared with the thread's snapshot function, so a writer
// left running at exit (a disk that never answers) never reads a store that is gone.
struct KeyValueStore::Shared {
    // The file text of the newest values and their version, kept until the write is heard of.
    std::string snapshot(uint64_t& taken);

    // Guards values (written by the main thread, copied by the writer), version and inFlight.
    // The main thread reads values without it: no other thread changes them.
    std::mutex mutex;
    Values values;
    // One more for every change of values.
    uint64_t version = 0;
    // The values of each version the writer took and the store has not yet heard back about.
    std::map<uint64_t, Values> inFlight;
};

// Runs when the writer starts a write, normally on its thread. The values and their version are
// taken under one lock so that they belong together; the text is built outside it, so set() does
// not wait for formatting.
std::string KeyValueStore::Shared::snapshot(uint64_t& taken) {
    Values copy;
    {
        std::lock_guard<std::mutex> lock(mutex);
        copy = values;
        taken = version;
    }
    std::string text = serialize(copy);
    std::lock_guard<std::mutex> lock(mutex);
    // Recorded before the text is handed over, so the entry is there by the time a result can name
    // this version.
    inFlight[taken] = std::move(copy);
    return text;
}

// A store without a path lives in memory only: set() accepts valid keys without writing, and
// flush() returns true at once.
KeyValueStore::KeyValueStore() : shared_(std::make_shared<Shared>()) {}

KeyValueStore::KeyValueStore(std::string dir)
    : dir_(std::move(dir)), shared_(std::make_shared<Shared>()) {
    if (dir_.empty())
        dir_ = ".";
    path_ = (fs::path(dir_) / kFileName).string();
    std::error_code ec;
    fs::create_directories(dir_, ec);
    const bool linksFollowed = resolveLinks();
    // Left by a write that was cut off; unlink() leaves a directory of that name alone.
    ::unlink((path_ + ".tmp").c_str());
    if (file_ != path_)
        ::unlink((file_ + ".tmp").c_str());
    if (linksFollowed)
        load();
    onDisk_ = shared_->values;
}

KeyValueStore::~KeyValueStore() {
    if (path_.empty())
        return;
    flushWithin(exitWaitLeftMs());
    // A write still running after the wait: the disk has not answered, and may never.
    const bool answered = !writer_ || writer_->result().finished >= shared_->version;
    std::vector<std::string> lost = unsavedKeys();
    if (writer_)
        writer_->stop(answered ? exitWaitLeftMs() : 0);
    if (lost.empty())
        return;
    std::string names;
    for (const std::string& key : lost) names += (names.empty() ? "" : ", ") + key;
    if (answered) {
        Log::print(Log::Level::Error, "store", "at exit, %zu value(s) could not be saved to %s: %s",
                   lost.size(), path_.c_str(), names.c_str());
    } else {
        Log::print(Log::Level::Error, "store",
                   "at exit, %zu value(s) may not be saved to %s (the disk did not answer within "
                   "%d s): %s",
                   lost.size(), path_.c_str(), kExitWaitMs / 1000, names.c_str());
    }
}

bool KeyValueStore::isValidKey(const std::string& key) {
    // Blanks, '%' and bytes outside ASCII are fine in a key, since escapeKey() encodes them.
    return !key.empty() && key.find('\n') == std::string::npos &&
           key.find('\0') == std::string::npos;
}

int KeyValueStore::getInteger(const std::string& key, int def) const {
    auto it = shared_->values.find(key);
    if (it == shared_->values.end())
        return def;
    // A value stored as a boolean is not converted: reading it as an integer gives def.
    const auto* n = std::get_if<int32_t>(&it->second);
    return n ? *n : def;
}

bool KeyValueStore::getBool(const std::string& key, bool def) const {
    auto it = shared_->values.find(key);
    if (it == shared_->values.end())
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
    return shared_->values.count(key) > 0;
}

std::vector<std::pair<std::string, KeyValueStore::Value>> KeyValueStore::entries() const {
    return {shared_->values.begin(), shared_->values.end()};
}

bool KeyValueStore::set(const std::string& key, Value value) {
    if (!isValidKey(key)) {
        Log::print(Log::Level::Warn, "store", "ignored a key that is empty or holds a newline/NUL");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->values[key] = value;
        ++shared_->version;
    }
    if (writeObserver_)
        writeObserver_(key, value);
    if (path_.empty())
        return true;
    if (!writesBlocked_)
        requestWrite();
    return !saveFailing();
}

void KeyValueStore::requestWrite() {
    if (!writer_) {
        writer_ = std::make_unique<DurableFileWriter>(
            fileDir_, file_,
            [shared = shared_](uint64_t& version) { return shared->snapshot(version); });
    }
    writer_->request(shared_->version);
}

bool KeyValueStore::saveFailing() {
    collect();
    return failing_;
}

void KeyValueStore::collect() {
    std::string why;
    if (writesBlocked_) {
        failing_ = true;
        why = "the file " + file_ + " must be kept as it is";
    } else if (writer_) {
        // Asked every frame: while the writer has finished nothing new, nothing here changes.
        const uint64_t changes = writer_->resultChanges();
        if (resultsCollected_ && changes == collectedChanges_)
            return;
        resultsCollected_ = true;
        collectedChanges_ = changes;
        const DurableFileWriter::Result done = writer_->result();
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            if (auto it = shared_->inFlight.find(done.saved); it != shared_->inFlight.end())
                onDisk_ = std::move(it->second);
            shared_->inFlight.erase(shared_->inFlight.begin(),
                                    shared_->inFlight.upper_bound(done.finished));
        }
        failing_ = !done.lastOk;
        why = done.error;
    }
    if (failing_ && !failureLogged_)
        Log::print(Log::Level::Error, "store", "progress not saved: %s", why.c_str());
    failureLogged_ = failing_;
}

bool KeyValueStore::flush() {
    return flushWithin(kFlushTimeoutMs);
}

bool KeyValueStore::flushWithin(int timeoutMs) {
    if (path_.empty())
        return true;
    collect();
    if (writesBlocked_)
        return false;
    if (!writer_)
        return true;  // nothing was set: the file is as it was loaded
    retryAndWake();
    const bool finished = writer_->wait(shared_->version, timeoutMs);
    collect();
    return finished && !failing_;
}

void KeyValueStore::saveNow() {
    if (path_.empty())
        return;
    collect();
    if (!writesBlocked_ && writer_)
        retryAndWake();
}

bool KeyValueStore::flushBeforeExit() {
    return flushWithin(exitWaitLeftMs());
}

void KeyValueStore::retryAndWake() {
    if (failing_ && writer_->result().finished >= shared_->version) {
        // The same values once more, as a version of their own.
        std::lock_guard<std::mutex> lock(shared_->mutex);
        ++shared_->version;
    }
    // Wanted now: no need to let the writer find the request by itself.
    writer_->request(shared_->version, true);
}

int KeyValueStore::exitWaitLeftMs() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    if (!exitDeadline_)
        exitDeadline_ = now + std::chrono::milliseconds(kExitWaitMs);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*exitDeadline_ - now);
    return std::max(0, static_cast<int>(left.count()));
}

std::vector<std::string> KeyValueStore::unsavedKeys() const {
    std::vector<std::string> keys;
    if (path_.empty())
        return keys;
    for (const auto& [key, value] : shared_->values) {
        // Differs also when only the type changed, say from integer 1 to boolean true. Before
        // anything was saved, onDisk_ is what load() read.
        auto it = onDisk_.find(key);
        if (it == onDisk_.end() || it->second != value)
            keys.push_back(key);
    }
    return keys;
}

bool KeyValueStore::resolveLinks() {
    file_ = path_;
    fileDir_ = dir_;
    std::string at = path_;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        // Absent (a dangling link names the file to create) or not to be looked at: load() and
        // the first write say which.
        if (::lstat(at.c_str(), &st) != 0)
            break;
        if (!S_ISLNK(st.st_mode)) {
            if (at != path_ && !S_ISREG(st.st_mode)) {
                setAsideDamaged(path_, "a link to something that is not a regular file");
                return false;
            }
            break;
        }
        std::error_code ec;
        fs::path next = fs::read_symlink(at, ec);
        if (hops == kMaxLinkHops || ec) {
            setAsideDamaged(path_, ec ? "a link that cannot be read" : "a link that loops");
            return false;
        }
        // Left as written: the kernel resolves a "dir/.." only once "dir" is followed, as the
        // link itself would be.
        if (next.is_relative())
            next = fs::path(at).parent_path() / next;
        at = next.string();
    }
    file_ = at;
    fileDir_ = fs::path(at).parent_path().string();
    if (fileDir_.empty())
        fileDir_ = ".";
    return true;
}

void KeyValueStore::load() {
    std::error_code ec;
    auto status = fs::symlink_status(file_, ec);
    if (ec || status.type() == fs::file_type::not_found)
        return;
    if (status.type() != fs::file_type::regular) {
        setAsideDamaged(file_, "not a regular file");
        return;
    }
    uintmax_t size = fs::file_size(file_, ec);
    if (ec) {
        setAsideDamaged(file_, "unreadable size");
        return;
    }
    if (size > kMaxFileBytes) {
        setAsideDamaged(file_, "implausibly large");
        return;
    }
    std::string text;
    if (!readAll(file_, kMaxFileBytes, text)) {
        // Unreadable is not damaged: it is kept where it is, and writing over it would lose it.
        writesBlocked_ = true;
        failureLogged_ = true;
        Log::print(Log::Level::Error, "store",
                   "cannot read %s (%s); it is kept as it is and progress will not be saved",
                   file_.c_str(), std::strerror(errno));
        return;
    }
    std::string why;
    if (!parse(text, shared_->values, why))
        setAsideDamaged(file_, why);
}

void KeyValueStore::setAsideDamaged(const std::string& file, const std::string& reason) {
    for (int n = 1; n < 10000; ++n) {
        std::string kept = file + ".damaged-" + std::to_string(n);
        bool moved = false;
        // link() fails when the target exists, so an earlier kept copy can never be replaced.
        // It does not follow a link either: a link set aside is moved, not what it points to.
        if (::link(file.c_str(), kept.c_str()) == 0) {
            moved = ::unlink(file.c_str()) == 0;
        } else if (errno == EEXIST) {
            continue;
        } else if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP) {
            // No hard links here: claim the name first so rename replaces only our placeholder.
            int fd = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd >= 0) {
                ::close(fd);
                moved = ::rename(file.c_str(), kept.c_str()) == 0;
                if (!moved)
                    ::unlink(kept.c_str());
            }
        }
        if (moved) {
            keptDamaged_ = kept;
            Log::print(Log::Level::Error, "store", "%s is damaged (%s); kept as %s, using defaults",
                       file.c_str(), reason.c_str(), kept.c_str());
            return;
        }
        break;
    }
    writesBlocked_ = true;
    failureLogged_ = true;
    Log::print(Log::Level::Error, "store",
               "%s is damaged (%s) and cannot be moved aside; using defaults, saving is off",
               file.c_str(), reason.c_str());
}

// Accepts only what serialize() could have written: the header, records such as "b sound 1" or "i
// level 12" in key order, then "end 2" with their count. Any deviation returns false with a
// reason, and out is untouched.
bool KeyValueStore::parse(const std::string& text, Values& out, std::string& why) {
    Values values;
    if (text.empty()) {
        why = "empty file";
        return false;
    }
    // The line loop below relies on this too: with a final newline find() succeeds each time, so
    // nl + 1 moves forward and cannot wrap around to 0.
    if (text.back() != '\n') {
        why = "truncated (no final newline)";
        return false;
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
        return false;
    }
    bool ended = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> f = splitFields(lines[i]);
        std::string where = "line " + std::to_string(i + 1);
        if (ended) {
            why = where + ": data after the end line";
            return false;
        }
        if (f.size() == 2 && f[0] == "end") {
            auto count = parseInt(f[1]);
            // A negative count turns into a huge size_t in the cast and so cannot match.
            if (!count || static_cast<size_t>(*count) != values.size()) {
                why = where + ": record count does not match";
                return false;
            }
            ended = true;
            continue;
        }
        if (f.size() != 3 || (f[0] != "i" && f[0] != "b")) {
            why = where + ": not a record";
            return false;
        }
        auto key = unescapeKey(f[1]);
        if (!key) {
            why = where + ": bad key";
            return false;
        }
        // Keys are compared after unescaping and must strictly rise, the order in which
        // serialize() walks the map; an equal key is a repeat.
        if (!values.empty() && *key <= values.rbegin()->first) {
            why = where + ": keys out of order or repeated";
            return false;
        }
        if (f[0] == "i") {
            auto n = parseInt(f[2]);
            if (!n) {
                why = where + ": bad integer";
                return false;
            }
            values.emplace(*key, *n);
        } else {
            if (f[2] != "0" && f[2] != "1") {
                why = where + ": bad boolean";
                return false;
            }
            values.emplace(*key, f[2] == "1");
        }
    }
    // Catches a file cut off exactly after a full line, which the final newline check lets
    // through.
    if (!ended) {
        why = "truncated (no end line)";
        return false;
    }
    out = std::move(values);
    return true;
}

// An empty store still gives the header and "end 0", so an empty file can be told apart as damage.
std::string KeyValueStore::serialize(const Values& values) {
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

}  // namespace eng
