// The zip archive reader on any bytes: an archive is opened or refused with a reason, and every
// entry it lists is read whole within the bound, or refused with a reason.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/zip/ZipAssetSource.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Small enough that a forged size costs little; the seeds' entries fit.
constexpr size_t kMaxEntryBytes = size_t{1} << 20;
// Entries tried per input: a forged directory may list any number.
constexpr zip_int64_t kMaxEntries = 32;

// The names the archive lists, read with libzip's own handle on the same bytes.
std::vector<std::string> listedNames(const uint8_t* data, size_t size) {
    std::vector<std::string> names;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!zip && source)
        zip_source_free(source);
    zip_error_fini(&error);
    if (!zip)
        return names;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && i < kMaxEntries; ++i) {
        if (const char* name = zip_get_name(zip, zip_uint64_t(i), 0))
            names.emplace_back(name);
    }
    zip_discard(zip);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    std::string why;
    auto archive =
        eng::ZipAssetSource::openBytes(std::vector<uint8_t>(data, data + size), "fuzz.zip", why);
    if (!archive) {
        fuzz::require(!why.empty(), "a refused archive says why");
        return 0;
    }
    for (const std::string& name : listedNames(data, size)) {
        std::string readWhy;
        const auto bytes = archive->read(name, kMaxEntryBytes, readWhy);
        fuzz::require(bytes ? bytes->size() <= kMaxEntryBytes : !readWhy.empty(),
                      "an entry is read within its bound or refused with a reason");
        fuzz::require(!bytes || archive->exists(name), "an entry that reads exists");
    }
    return 0;
}
