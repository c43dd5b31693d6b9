/*
 * Chooses the backend for a location and puts one name check in front of both. The public read()
 * and exists() pass the name through normalName() and hand only the accepted, normalised form to
 * the backend's readNormal() or existsNormal(). Backends can therefore count on relative names
 * without ".." components.
 */
#include "engine/platform/AssetSource.h"

#include <filesystem>
#include <system_error>

#include "engine/platform/FolderAssetSource.h"
#if TESS_ZIP_ASSETS
#include "engine/platform/zip/ZipAssetSource.h"
#endif

namespace eng {

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::unique_ptr<AssetSource> AssetSource::open(const std::string& location, std::string& why) {
    std::error_code ec;
    // A directory named "x.zip" is still read as a folder. So is a missing "x.zip": open() then
    // succeeds and the reads fail instead.
    if (!endsWith(location, ".zip") || !fs::is_regular_file(location, ec))
        return std::make_unique<FolderAssetSource>(location);
#if TESS_ZIP_ASSETS
    return ZipAssetSource::open(location, why);
#else
    why = "the asset archive " + location +
          " cannot be read: this build reads assets from folders only";
    return nullptr;
#endif
}

std::optional<std::vector<uint8_t>> AssetSource::read(const std::string& name, size_t maxBytes,
                                                      std::string& why) const {
    std::optional<std::string> normal = normalName(name);
    if (!normal) {
        why = "not a name of an asset";
        return std::nullopt;
    }
    return readNormal(*normal, maxBytes, why);
}

bool AssetSource::exists(const std::string& name) const {
    std::optional<std::string> normal = normalName(name);
    return normal && existsNormal(*normal);
}

std::optional<std::string> AssetSource::normalName(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return std::nullopt;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    const fs::path path(name);
    // Must run before lexically_normal(), which would fold "a/../b.png" into "b.png" and hide the
    // "..". Whole components are compared, so "a..b.png" passes.
    for (const auto& part : path) {
        if (part == "..")
            return std::nullopt;
    }
    return path.lexically_normal().generic_string();
}

}  // namespace eng
