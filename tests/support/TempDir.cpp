/*
 * Makes and removes the tests' temporary folders, reads files as bytes, and finds the source and
 * asset trees, where an environment variable wins over the path compiled in.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace vt::test {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TempDir::TempDir() {
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("vromtune-test-" + std::to_string(device()));
        std::error_code error;
        // create_directory returns false when the folder exists already, so a folder of another
        // run is not taken over; the loop then draws another number, up to 100 times.
        if (std::filesystem::create_directory(candidate, error)) {
            mPath = candidate;
            return;
        }
    }
    mPath = base / "vromtune-test";
    std::filesystem::create_directories(mPath);
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
}

std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("VROMTUNE_SOURCE_DIR"))
        return dir;
    return VROMTUNE_DEFAULT_SOURCE_DIR;
}

std::filesystem::path AssetsDir() {
    if (const char* dir = std::getenv("VROMTUNE_ASSETS_DIR"))
        return dir;
    return VROMTUNE_DEFAULT_ASSETS_DIR;
}

}  // namespace vt::test
