#pragma once
// Assets read from a zip archive with libzip, as a phone app reads them from its package. Each
// asset is the entry of the same name (stored or deflated); a folder entry is not an asset. An
// entry is streamed out in pieces into one buffer no larger than its stated size, and refused
// before anything is read when that size is over the caller's bound; an entry whose data does
// not match its stated size or checksum is refused as damaged. libzip's archive handle is not
// safe for use by two threads at once, so reads of one archive take turns.

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AssetSource.h"

namespace eng {

class ZipAssetSource : public AssetSource {
  public:
    /// The archive file at `path`; null with `why` naming it when it is not a readable zip
    /// archive (missing, truncated, inconsistent).
    static std::unique_ptr<ZipAssetSource> open(const std::string& path, std::string& why);
    /// An archive held in `bytes`, called `label` in messages; null with `why` as open().
    static std::unique_ptr<ZipAssetSource> openBytes(std::vector<uint8_t> bytes,
                                                     const std::string& label, std::string& why);

    /// The archive's path or label.
    const std::string& location() const override;
    bool isArchive() const override { return true; }
    std::shared_ptr<const AssetSource> share() const override;

  protected:
    std::optional<std::vector<uint8_t>> readNormal(const std::string& name, size_t maxBytes,
                                                   std::string& why) const override;
    bool existsNormal(const std::string& name) const override;

  private:
    struct Archive;
    explicit ZipAssetSource(std::shared_ptr<Archive> archive) : archive_(std::move(archive)) {}

    std::shared_ptr<Archive> archive_;
};

}  // namespace eng
