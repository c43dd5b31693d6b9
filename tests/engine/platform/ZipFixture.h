#pragma once
// Small zip archives for tests, written with libzip, and the header edits that spoil them the way
// a damaged or forged archive would.

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

namespace eng::testing::zipfixture {

struct Entry {
    std::string name;
    std::string bytes;
    bool deflate = true;
};

/// Writes `entries` into a new zip archive at `path` with libzip.
inline void writeArchive(const std::string& path, const std::vector<Entry>& entries) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr) << code;
    for (const Entry& e : entries) {
        zip_source_t* source = zip_source_buffer(zip, e.bytes.data(), e.bytes.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(zip);
        zip_set_file_compression(zip, zip_uint64_t(index),
                                 e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

/// Removes the entry `name` from the archive at `path`.
inline void removeEntry(const std::string& path, const std::string& name) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), 0, &code);
    ASSERT_NE(zip, nullptr) << code;
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    ASSERT_GE(index, 0) << name;
    ASSERT_EQ(zip_delete(zip, zip_uint64_t(index)), 0);
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

inline uint32_t get32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
           uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}
inline uint16_t get16(const std::string& s, size_t at) {
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}
inline void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

/// Where `name`'s central directory record starts in the archive `zip`.
inline size_t centralRecord(const std::string& zip, const std::string& name) {
    for (size_t at = zip.find("PK\1\2"); at != std::string::npos; at = zip.find("PK\1\2", at + 1)) {
        if (zip.compare(at + 46, get16(zip, at + 28), name) == 0)
            return at;
    }
    ADD_FAILURE() << name << " has no central record";
    return 0;
}

/// Makes both headers of `name` state `size` as its uncompressed size.
inline void claimSize(std::string& zip, const std::string& name, uint32_t size) {
    const size_t central = centralRecord(zip, name);
    put32(zip, central + 24, size);
    put32(zip, get32(zip, central + 42) + 22, size);
}

}  // namespace eng::testing::zipfixture
