#pragma once
// Turns an asset name as the game writes it ("audio/click.mp3", "pink_100 .png") into a file
// path under one asset root, refusing anything that could reach outside that root. Lookups are
// silent: the module that wanted the asset logs the one line about it going missing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class AssetPaths {
  public:
    /// Largest file readBytes() will load; anything bigger is treated as unreadable.
    static constexpr size_t kMaxReadBytes = size_t{64} << 20;

    /// Uses `root` (need not exist yet) as the one asset directory.
    explicit AssetPaths(std::string root);

    /// Canonical root directory, as given when it does not exist.
    const std::string& root() const { return root_; }
    /// Full path of `name`, or nothing when the name is empty, absolute, has a ".." component,
    /// a backslash or a NUL, or when its canonical path (symlinks followed) leaves the root.
    /// The file need not exist.
    std::optional<std::string> resolve(const std::string& name) const;
    /// True when `name` resolves to an existing regular file.
    bool exists(const std::string& name) const;
    /// Contents of `name`, or nothing when it does not resolve, cannot be read or exceeds
    /// kMaxReadBytes.
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name) const;

  private:
    std::string root_;
};

}  // namespace eng
