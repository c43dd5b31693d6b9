#pragma once
// Where the game's assets are read from: a folder (the desktop, the browser's file system) or a
// zip archive (a phone app's package). Every loader reads through this seam by asset name
// ("audio/click.mp3", "pink_100 .png"), so both backends give the same bytes for the same name.
// Names are checked alike for both: empty, absolute, with a ".." component, a backslash or a NUL
// they are refused. Reads are bounded: a caller says how many bytes it will take, and an asset
// larger than that (or claiming to be) is refused before it is read. Reads are silent: the
// loader that wanted the asset logs one line naming it with the reason given here. read() and
// exists() may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class AssetSource {
  public:
    /// Largest asset a read takes unless the caller gives its own bound.
    static constexpr size_t kMaxReadBytes = size_t{64} << 20;

    virtual ~AssetSource() = default;

    /// The assets at `location`: a zip archive when it is a regular file whose name ends in
    /// ".zip", otherwise a folder (which need not exist yet). Null, with `why` naming the file,
    /// when the archive cannot be opened or this build reads no archives.
    static std::unique_ptr<AssetSource> open(const std::string& location, std::string& why);

    /// The folder or archive path, as given.
    virtual const std::string& location() const = 0;
    /// True for an archive, false for a folder.
    virtual bool isArchive() const = 0;
    /// A source reading the same assets that stays usable after this one is gone (a background
    /// decode keeps one).
    virtual std::shared_ptr<const AssetSource> share() const = 0;

    /// The whole of asset `name`, or nothing with `why` set when the name is refused, the asset
    /// is missing or not a file, is (or claims to be) larger than `maxBytes`, or cannot be read.
    std::optional<std::vector<uint8_t>> read(const std::string& name, size_t maxBytes,
                                             std::string& why) const;
    /// read() bounded by kMaxReadBytes.
    std::optional<std::vector<uint8_t>> read(const std::string& name, std::string& why) const {
        return read(name, kMaxReadBytes, why);
    }
    /// True when `name` is an acceptable name of an asset that is there (a regular file).
    bool exists(const std::string& name) const;

    /// The name in the one form both backends look up ("./a//b.png" is "a/b.png"), or nothing
    /// when it is refused.
    static std::optional<std::string> normalName(const std::string& name);

  protected:
    /// read() for a name normalName() accepted.
    virtual std::optional<std::vector<uint8_t>> readNormal(const std::string& name, size_t maxBytes,
                                                           std::string& why) const = 0;
    /// exists() for a name normalName() accepted.
    virtual bool existsNormal(const std::string& name) const = 0;
};

}  // namespace eng
