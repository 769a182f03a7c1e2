#pragma once

#include <filesystem>
#include <string>

namespace vt::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return mPath; }
    std::string str() const { return mPath.string(); }
    std::string File(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

// The source tree (for packaged assets in tests): $VROMTUNE_SOURCE_DIR or the build's default.
std::filesystem::path SourceDir();

}  // namespace vt::test
