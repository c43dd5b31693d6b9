#pragma once
// A fresh directory of its own under the system's temporary one, removed with everything in it
// afterwards: the one temporary folder every test uses, so parallel runs never share one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace eng::testing {

class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = ::testing::TempDir() + "tess-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data()))
            path_ = made;
        EXPECT_FALSE(path_.empty()) << "cannot create a scratch directory";
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    /// Writes `bytes` to `name` (parent directories made as needed).
    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::path file = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    /// Contents of `name`, or empty when it cannot be read.
    std::string read(const std::string& name) const { return readFile(path_ + "/" + name); }
    /// Contents of the file at `path` anywhere, or empty when it cannot be read.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& name) const {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(path_ + "/" + name, ec));
    }

  private:
    std::string path_;
};

}  // namespace eng::testing
