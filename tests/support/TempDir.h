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

// The whole of a file, as bytes in a string; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);

// The source tree (for the source songs and the shipped files): $VROMTUNE_SOURCE_DIR or the
// build's default.
std::filesystem::path SourceDir();

// The build's packaged assets, with the songs and catalogue it rendered: $VROMTUNE_ASSETS_DIR or
// the build folder's assets/.
std::filesystem::path AssetsDir();

}  // namespace vt::test
