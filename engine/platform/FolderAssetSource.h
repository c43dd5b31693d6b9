#pragma once
// Assets read from a folder: each name is a file under one root, found through AssetPaths, so
// nothing outside the root (by ".." or by a symlink) is ever read.

#include <string>

#include "engine/platform/AssetPaths.h"
#include "engine/platform/AssetSource.h"

namespace eng {

class FolderAssetSource : public AssetSource {
  public:
    /// Reads below `root`, which need not exist yet.
    explicit FolderAssetSource(std::string root);

    /// The root as given.
    const std::string& location() const override { return location_; }
    bool isArchive() const override { return false; }
    std::shared_ptr<const AssetSource> share() const override;
    /// The canonical root and the path of each name under it.
    const AssetPaths& paths() const { return paths_; }

  protected:
    std::optional<std::vector<uint8_t>> readNormal(const std::string& name, size_t maxBytes,
                                                   std::string& why) const override;
    bool existsNormal(const std::string& name) const override;

  private:
    std::string location_;
    AssetPaths paths_;
};

}  // namespace eng
