// The asset seam: a folder and a zip archive of the same files read the same bytes under the
// same names, refuse the same names, keep to the same bounds, and say why a read failed; a
// damaged archive, or an entry whose stated size or data is wrong, is refused with a reason.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AssetSource.h"
#include "engine/platform/FolderAssetSource.h"
#include "engine/platform/zip/ZipAssetSource.h"
#include "tests/engine/platform/ScratchDir.h"
#include "tests/engine/platform/ZipFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using namespace testing::zipfixture;

using Bytes = std::vector<uint8_t>;

// Fills a string from a linear congruential generator. The same size and seed give the same bytes
// on each run, so a failure can be repeated, and such data hardly compresses.
std::string noise(size_t size, uint32_t seed) {
    std::string s(size, '\0');
    for (char& c : s) {
        // The unsigned arithmetic wraps modulo 2^32, which the generator relies on. The top byte
        // is used because the low bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return s;
}

// A failed read becomes "<nothing>", which keeps it distinct from an empty file and lets one
// EXPECT_EQ check both success and content.
std::string text(const std::optional<Bytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<nothing>";
}

// The same files as a folder and as an archive. The picture is larger than one piece libzip
// is asked for, and holds every byte value.
class AssetSourceTest : public ::testing::Test {
  protected:
    AssetSourceTest() {
        entries = {
            {"audio/click2.mp3", "click"},
            {"pink_100 .png", noise(600 << 10, 7)},
            {"empty.plist", ""},
            {"stored.bin", noise(1000, 9), false},
            {"fonts/deep/Regular.ttf", "font bytes"},
        };
        // Folder and archive are written from the one list, so a difference between the backends
        // cannot come from the fixture.
        for (const Entry& e : entries) dir.write("root/" + e.name, e.bytes);
        writeArchive(dir / "game.zip", entries);
    }

    // Opens a source and reports the reason if that fails. It uses EXPECT because gtest's ASSERT
    // macros need a function returning void, so null can still come back: a test that wants to
    // stop cleanly has to assert on the result itself.
    std::unique_ptr<AssetSource> open(const std::string& location) {
        std::string why;
        std::unique_ptr<AssetSource> source = AssetSource::open(location, why);
        EXPECT_NE(source, nullptr) << why;
        return source;
    }
    // Both backends, folder first.
    std::vector<std::unique_ptr<AssetSource>> both() {
        std::vector<std::unique_ptr<AssetSource>> sources;
        sources.push_back(open(dir / "root"));
        sources.push_back(open(dir / "game.zip"));
        return sources;
    }

    ScratchDir dir;
    std::vector<Entry> entries;
};

// An archive needs both the name and a file behind it: a folder called assets.zip is read as a
// folder. A location that is a plain file or does not exist still opens, as a folder source, so a
// successful open does not prove that there are assets to read.
TEST_F(AssetSourceTest, TheLocationDecidesTheBackend) {
    fs::create_directories(dir / "assets.zip");
    dir.write("plain.bin", "not an archive by its name");
    struct Case {
        std::string location;
        bool archive;
    };
    const Case cases[] = {
        {dir / "game.zip", true},    {dir / "root", false},
        {dir / "assets.zip", false},  // a folder, whatever its name
        {dir / "plain.bin", false},  {dir / "not-yet", false},
    };
    for (const Case& c : cases) {
        auto source = open(c.location);
        ASSERT_NE(source, nullptr) << c.location;
        EXPECT_EQ(source->isArchive(), c.archive) << c.location;
        EXPECT_EQ(source->location(), c.location);
    }
}

// Reads each entry from both backends, then repeats some reads with "." components and doubled
// slashes. An archive has no entry spelled that way, so the name must be normalised before it is
// looked up.
TEST_F(AssetSourceTest, BothBackendsReadTheSameBytesUnderTheSameNames) {
    for (const auto& source : both()) {
        SCOPED_TRACE(source->location());
        for (const Entry& e : entries) {
            std::string why;
            auto bytes = source->read(e.name, why);
            ASSERT_TRUE(bytes) << e.name << ": " << why;
            // Compared inside EXPECT_TRUE so that a mismatch in the 614400-byte picture does not
            // print both binary strings.
            EXPECT_TRUE(std::string(bytes->begin(), bytes->end()) == e.bytes) << e.name;
            EXPECT_TRUE(source->exists(e.name)) << e.name;
        }
        std::string why;
        EXPECT_EQ(text(source->read("./audio/click2.mp3", why)), "click") << why;
        EXPECT_EQ(text(source->read("audio//click2.mp3", why)), "click") << why;
        EXPECT_EQ(text(source->read("fonts/./deep/Regular.ttf", why)), "font bytes") << why;
    }
}

// A name that breaks the naming rules gets the same reason from both backends, while a well-formed
// name that leads to no file gets the backend's own wording. "audio" is a real folder on disk but
// counts as missing in both, since only files can be read.
TEST_F(AssetSourceTest, BothBackendsRefuseTheSameReadsAndSayWhy) {
    struct Case {
        std::string name;
        const char* folderWhy;
        const char* archiveWhy;
    };
    const Case cases[] = {
        {"audio/missing.mp3", "file not found", "not in the archive"},
        {"audio", "file not found", "not in the archive"},
        {"audio/", "file not found", "not in the archive"},
        {"Audio/click2.mp3", "file not found", "not in the archive"},
        {"", "not a name of an asset", "not a name of an asset"},
        {"/etc/passwd", "not a name of an asset", "not a name of an asset"},
        {"../root/audio/click2.mp3", "not a name of an asset", "not a name of an asset"},
        {"audio/../pink_100 .png", "not a name of an asset", "not a name of an asset"},
        {"audio\\click2.mp3", "not a name of an asset", "not a name of an asset"},
        {std::string("audio/click2.mp3\0.png", 21), "not a name of an asset",
         "not a name of an asset"},
    };
    auto sources = both();
    for (const Case& c : cases) {
        for (const auto& source : sources) {
            const char* expected = source->isArchive() ? c.archiveWhy : c.folderWhy;
            // A fresh string for each read, so a reason left by an earlier case cannot satisfy the
            // check below.
            std::string why;
            EXPECT_FALSE(source->read(c.name, why)) << '"' << c.name << '"';
            EXPECT_NE(why.find(expected), std::string::npos) << '"' << c.name << "\": " << why;
            EXPECT_FALSE(source->exists(c.name)) << '"' << c.name << '"';
        }
    }
}

// The bound is inclusive: the picture has 600 << 10 = 614400 bytes, so a bound of 614400 reads it
// and 614399 refuses it with "614400 bytes, more than the 614399". A bound of 0 still admits the
// empty file.
TEST_F(AssetSourceTest, BothBackendsKeepToTheCallersBound) {
    const size_t size = 600 << 10;
    for (const auto& source : both()) {
        SCOPED_TRACE(source->location());
        std::string why;
        EXPECT_TRUE(source->read("pink_100 .png", size, why)) << why;
        EXPECT_FALSE(source->read("pink_100 .png", size - 1, why));
        EXPECT_NE(
            why.find(std::to_string(size) + " bytes, more than the " + std::to_string(size - 1)),
            std::string::npos)
            << why;
        EXPECT_TRUE(source->read("empty.plist", 0, why)) << why;
    }
}

TEST_F(AssetSourceTest, ASharedSourceOutlivesTheOneItCameFrom) {
    for (auto& source : both()) {
        std::shared_ptr<const AssetSource> shared = source->share();
        // Destroys the original before the read, so the shared source has to keep alive whatever
        // it reads from.
        source.reset();
        std::string why;
        EXPECT_EQ(text(shared->read("audio/click2.mp3", why)), "click") << why;
    }
}

// Thread t starts at entry t and walks on, wrapping after the fifth: thread 3 reads entries 3, 4,
// 0, 1, 2, 3, 4, 0. The threads overlap on the same entries as well as on different ones, all
// through a single source.
TEST_F(AssetSourceTest, ThreadsReadOneArchiveAtOnce) {
    auto archive = open(dir / "game.zip");
    // Sized before the threads start and never resized, and each thread adds only to its own
    // element, so no lock is needed. The totals are read after the joins.
    std::vector<int> right(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 8; ++i) {
                const Entry& e = entries[size_t(t + i) % entries.size()];
                std::string why;
                auto bytes = archive->read(e.name, why);
                right[size_t(t)] += bytes && std::string(bytes->begin(), bytes->end()) == e.bytes;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(right, std::vector<int>(4, 8));
}

// Each damage must be found on opening, both from a file and from bytes in memory. A zip is read
// from its end, where the directory of entries and the end record lie, so losing the tail is
// enough. The end record is at least 22 bytes long; dropping 10 leaves it incomplete.
TEST_F(AssetSourceTest, ADamagedArchiveIsRefusedWhenOpenedNamingIt) {
    const std::string whole = dir.read("game.zip");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"not a zip", "just some text, no archive here"},
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"no end record", whole.substr(0, whole.size() - 10)},
    };
    for (const Case& c : cases) {
        dir.write("bad.zip", c.bytes);
        std::string why;
        EXPECT_EQ(AssetSource::open(dir / "bad.zip", why), nullptr) << c.what;
        EXPECT_NE(why.find("the asset archive " + (dir / "bad.zip") + " cannot be opened: "),
                  std::string::npos)
            << c.what << ": " << why;
        std::string memoryWhy;
        EXPECT_EQ(ZipAssetSource::openBytes(Bytes(c.bytes.begin(), c.bytes.end()), "in memory",
                                            memoryWhy),
                  nullptr)
            << c.what;
        // Bytes in memory have no path, so the label passed to openBytes is what the reason must
        // name.
        EXPECT_NE(memoryWhy.find("in memory"), std::string::npos) << memoryWhy;
    }
}

// Each case spoils a fresh copy of a good archive in one place. Such an archive still opens,
// because the fault shows only when the entry is read. The false sizes go both ways: 1010 for an
// entry of 1000 bytes, and 512000 for one of 614400.
TEST_F(AssetSourceTest, AnEntryWhoseSizeOrDataIsWrongIsRefusedAsDamaged) {
    const std::string whole = dir.read("game.zip");
    struct Case {
        const char* what;
        std::string name;
        std::function<void(std::string&)> spoil;
        std::string why;
    };
    const Case cases[] = {
        {"claims four gigabytes", "stored.bin",
         [](std::string& z) { claimSize(z, "stored.bin", 0xfffffff0u); },
         "says it has 4294967280 bytes, more than the"},
        {"claims more than it holds", "stored.bin",
         [](std::string& z) { claimSize(z, "stored.bin", 1010); }, "damaged in the archive"},
        {"claims less than it holds", "pink_100 .png",
         [](std::string& z) { claimSize(z, "pink_100 .png", 500 << 10); },
         "damaged in the archive"},
        {"a byte of data changed", "stored.bin",
         [](std::string& z) {
             // Finds the entry's data: offset 42 of its central record holds where the local
             // header starts. That header has 30 fixed bytes, then the name and the extra field,
             // whose lengths are at 26 and 28. For the 10-character "stored.bin" with no extra
             // field, the data starts at local + 40.
             const size_t local = get32(z, centralRecord(z, "stored.bin") + 42);
             const size_t data = local + 30 + get16(z, local + 26) + get16(z, local + 28);
             // Inverting the byte guarantees a change whatever its value was, and the sizes stay
             // right, so only the checksum can tell.
             z[data + 500] = char(~z[data + 500]);
         },
         "damaged in the archive"},
    };
    for (const Case& c : cases) {
        std::string spoilt = whole;
        c.spoil(spoilt);
        std::string why;
        auto archive =
            ZipAssetSource::openBytes(Bytes(spoilt.begin(), spoilt.end()), "spoilt.zip", why);
        ASSERT_NE(archive, nullptr) << c.what << ": " << why;
        EXPECT_FALSE(archive->read(c.name, why)) << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        EXPECT_NE(why.find("spoilt.zip"), std::string::npos) << c.what << ": " << why;
        // The rest of the archive is still read.
        EXPECT_EQ(text(archive->read("audio/click2.mp3", why)), "click") << c.what << ": " << why;
    }
}

// Each entry is asked for by its stored spelling and by the tidy name it would reduce to:
// "audio/../inner.png" must not become reachable as "inner.png". The archive itself still opens.
TEST_F(AssetSourceTest, EntriesNamedToLeaveTheArchiveAreNeverReached) {
    writeArchive(dir / "sly.zip",
                 {{"../outside.png", "out"}, {"audio/../inner.png", "in"}, {"/abs.png", "abs"}});
    auto archive = open(dir / "sly.zip");
    ASSERT_NE(archive, nullptr);
    for (const char* name : {"../outside.png", "outside.png", "audio/../inner.png", "inner.png",
                             "/abs.png", "abs.png"}) {
        std::string why;
        EXPECT_FALSE(archive->read(name, why)) << name;
        EXPECT_FALSE(archive->exists(name)) << name;
    }
}

}  // namespace
}  // namespace eng
