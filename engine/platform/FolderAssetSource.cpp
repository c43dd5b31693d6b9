/*
 * Reads assets as files below one root. A name accepted by the base class is resolved through
 * paths_, which also catches links leading outside; type and size are then checked before memory
 * is taken for the content. Each refusal sets why and returns nothing.
 */
#include "engine/platform/FolderAssetSource.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

// location_ copies root before paths_ moves from it, which relies on location_ being declared
// first in the class.
FolderAssetSource::FolderAssetSource(std::string root) : location_(root), paths_(std::move(root)) {}

std::shared_ptr<const AssetSource> FolderAssetSource::share() const {
    // A copy keeps the root as found now, whatever the working directory becomes.
    return std::make_shared<FolderAssetSource>(*this);
}

std::optional<std::vector<uint8_t>> FolderAssetSource::readNormal(const std::string& name,
                                                                  size_t maxBytes,
                                                                  std::string& why) const {
    auto path = paths_.resolve(name);
    if (!path) {
        why = "not a name inside the asset folder";
        return std::nullopt;
    }
    std::error_code ec;
    // An error while looking also gives false here, so it is reported as not found, like a
    // directory.
    if (!fs::is_regular_file(*path, ec)) {
        why = "file not found";
        return std::nullopt;
    }
    uintmax_t size = fs::file_size(*path, ec);
    if (ec) {
        why = "cannot be read";
        return std::nullopt;
    }
    // A file of exactly maxBytes is accepted. Passing this check also means size fits size_t, so
    // the cast below loses nothing.
    if (size > maxBytes) {
        why = "the file has " + std::to_string(size) + " bytes, more than the " +
              std::to_string(maxBytes) + " a read takes";
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank between the size check and the read is not what was asked for.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        why = "cannot be read (it changed while being read)";
        return std::nullopt;
    }
    return bytes;
}

bool FolderAssetSource::existsNormal(const std::string& name) const {
    return paths_.exists(name);
}

}  // namespace eng
