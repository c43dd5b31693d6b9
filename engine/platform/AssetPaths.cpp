#include "engine/platform/AssetPaths.h"

#include <filesystem>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

namespace {

// True when `path` is `root` itself or lies below it, comparing whole components.
bool isInside(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty())
            continue;  // the empty last component of a root ending in '/'
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

bool hasForbiddenForm(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return true;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return true;
    for (const auto& part : fs::path(name)) {
        if (part == "..")
            return true;
    }
    return false;
}

}  // namespace

AssetPaths::AssetPaths(std::string root) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fs::absolute(root, ec), ec);
    root_ = ec ? root : canonical.string();
}

std::optional<std::string> AssetPaths::resolve(const std::string& name) const {
    if (hasForbiddenForm(name))
        return std::nullopt;
    std::error_code ec;
    // weakly_canonical follows every symlink that exists, so a link out of the root shows here.
    fs::path full = fs::weakly_canonical(fs::path(root_) / name, ec);
    if (ec || !isInside(full, fs::path(root_)))
        return std::nullopt;
    return full.string();
}

bool AssetPaths::exists(const std::string& name) const {
    auto path = resolve(name);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

}  // namespace eng
