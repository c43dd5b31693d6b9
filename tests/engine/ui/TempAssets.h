#pragma once
// A throw-away asset root for widget tests: a temp directory holding the DejaVu font under
// "fonts/" and copies of the widget fixtures, installed as services().assets while it lives.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/base/Services.h"
#include "engine/platform/FolderAssetSource.h"
#include "tests/engine/platform/ScratchDir.h"

namespace eng::test {

inline constexpr const char* kTestFont = "fonts/Test.ttf";

class TempAssets {
  public:
    TempAssets() : root_(dir_.path()) {
        std::filesystem::create_directories(root_ / "fonts");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   root_ / kTestFont);
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(TESS_TEST_DATA) + "/widgets")) {
            std::filesystem::copy_file(entry.path(), root_ / entry.path().filename());
        }
        paths_ = std::make_unique<FolderAssetSource>(root_.string());
        previous_ = services().assets;
        services().assets = paths_.get();
    }
    ~TempAssets() { services().assets = previous_; }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    /// Writes `contents` to `name` under the root.
    void write(const std::string& name, const std::string& contents) const {
        std::filesystem::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << contents;
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    testing::ScratchDir dir_;
    std::filesystem::path root_;
    std::unique_ptr<FolderAssetSource> paths_;
    AssetSource* previous_ = nullptr;
};

}  // namespace eng::test
