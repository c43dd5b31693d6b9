#include "engine/platform/zip/ZipAssetSource.h"

#include <zip.h>

#include <algorithm>
#include <mutex>

namespace eng {

namespace {

// Bytes taken from an entry per call into libzip.
constexpr size_t kChunk = size_t{256} << 10;

std::string errorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Without libzip's stricter consistency checks: they refuse archives written in one pass (sizes
// and checksums after the data, as CMake's packer writes them). An entry's data is checked
// against its size and checksum as it is read instead.
constexpr int kOpenFlags = ZIP_RDONLY;

}  // namespace

struct ZipAssetSource::Archive {
    std::string location;
    // The archive itself, when it was given in memory: libzip reads it in place.
    std::vector<uint8_t> bytes;
    std::mutex mutex;
    zip_t* zip = nullptr;

    ~Archive() {
        if (zip)
            zip_discard(zip);
    }
};

std::unique_ptr<ZipAssetSource> ZipAssetSource::open(const std::string& path, std::string& why) {
    auto archive = std::make_shared<Archive>();
    archive->location = path;
    int code = 0;
    archive->zip = zip_open(path.c_str(), kOpenFlags, &code);
    if (!archive->zip) {
        why = "the asset archive " + path + " cannot be opened: " + errorText(code);
        return nullptr;
    }
    return std::unique_ptr<ZipAssetSource>(new ZipAssetSource(std::move(archive)));
}

std::unique_ptr<ZipAssetSource> ZipAssetSource::openBytes(std::vector<uint8_t> bytes,
                                                          const std::string& label,
                                                          std::string& why) {
    // libzip takes no bytes at all for an empty archive; a file of none is not one.
    if (bytes.empty()) {
        why = "the asset archive " + label + " cannot be opened: " + errorText(ZIP_ER_NOZIP);
        return nullptr;
    }
    auto archive = std::make_shared<Archive>();
    archive->location = label;
    archive->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &error);
    if (source)
        archive->zip = zip_open_from_source(source, kOpenFlags, &error);
    if (!archive->zip) {
        why = "the asset archive " + label + " cannot be opened: " + zip_error_strerror(&error);
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    return std::unique_ptr<ZipAssetSource>(new ZipAssetSource(std::move(archive)));
}

const std::string& ZipAssetSource::location() const {
    return archive_->location;
}

std::shared_ptr<const AssetSource> ZipAssetSource::share() const {
    return std::shared_ptr<const AssetSource>(new ZipAssetSource(archive_));
}

std::optional<std::vector<uint8_t>> ZipAssetSource::readNormal(const std::string& name,
                                                               size_t maxBytes,
                                                               std::string& why) const {
    const std::string& where = archive_->location;
    std::lock_guard lock(archive_->mutex);
    zip_t* zip = archive_->zip;
    const zip_int64_t index = name.back() == '/' ? -1 : zip_name_locate(zip, name.c_str(), 0);
    if (index < 0) {
        why = "not in the archive " + where;
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        why = "damaged in the archive " + where + ": no size";
        return std::nullopt;
    }
    if (stat.size > maxBytes) {
        why = "the archive " + where + " says it has " + std::to_string(stat.size) +
              " bytes, more than the " + std::to_string(maxBytes) + " a read takes";
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!file) {
        why = "cannot be read from the archive " + where + ": " + zip_strerror(zip);
        return std::nullopt;
    }
    const size_t size = static_cast<size_t>(stat.size);
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    std::string fault;
    // Each pass takes at least one byte and the total stays within the stated size.
    while (bytes.size() < size) {
        const size_t have = bytes.size();
        bytes.resize(have + std::min(kChunk, size - have));
        const zip_int64_t n = zip_fread(file, bytes.data() + have, bytes.size() - have);
        if (n <= 0) {
            fault = n < 0 ? zip_file_strerror(file) : "shorter than its stated size";
            break;
        }
        bytes.resize(have + size_t(n));
    }
    if (fault.empty()) {
        // Reading on to the end makes libzip check the checksum, and shows data past the size.
        uint8_t extra = 0;
        const zip_int64_t n = zip_fread(file, &extra, 1);
        if (n < 0)
            fault = zip_file_strerror(file);
        else if (n > 0)
            fault = "longer than its stated size";
    }
    zip_fclose(file);
    if (!fault.empty()) {
        why = "damaged in the archive " + where + ": " + fault;
        return std::nullopt;
    }
    return bytes;
}

bool ZipAssetSource::existsNormal(const std::string& name) const {
    if (name.back() == '/')
        return false;
    std::lock_guard lock(archive_->mutex);
    return zip_name_locate(archive_->zip, name.c_str(), 0) >= 0;
}

}  // namespace eng
