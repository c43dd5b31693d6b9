#pragma once
// Turns an asset name as the game writes it ("audio/click.mp3", "pink_100 .png") into a file
// path under one asset root, refusing anything that could reach outside that root. Lookups are
// silent: the module that wanted the asset logs the one line about it going missing. Loaders
// read through AssetSource; this is the folder backend's way to its files.

#include <optional>
#include <string>

namespace eng {

class AssetPaths {
  public:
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

  private:
    std::string root_;
};

}  // namespace eng
