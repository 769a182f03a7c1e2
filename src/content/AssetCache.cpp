#include "content/AssetCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/engine/Log.h"

namespace vt {

namespace {

namespace fs = std::filesystem;

// Longer names are refused by the file systems the game runs on.
constexpr size_t MaxFileNameBytes = 255;

// The start of a temporary file's name. A file an address names so is removed with the leftovers
// at the next start, and is only downloaded again.
constexpr std::string_view TemporaryPrefix = ".download-";

// A percent sign not followed by two hexadecimal digits stays as it is.
std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned byte = 0;
        const char* digits = text.data() + i + 1;
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2) {
            decoded += static_cast<char>(byte);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

bool IsUsableFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > MaxFileNameBytes)
        return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<std::string> AssetCache::FileNameOf(std::string_view url) {
    url = url.substr(0, url.find('#'));
    url = url.substr(0, url.find('?'));
    // The path begins after the host; an address without a path has no file name.
    if (const size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        const size_t path = url.find('/', scheme + 3);
        if (path == std::string_view::npos)
            return std::nullopt;
        url.remove_prefix(path);
    }
    const size_t slash = url.rfind('/');
    std::string name =
        PercentDecoded(slash == std::string_view::npos ? url : url.substr(slash + 1));
    if (!IsUsableFileName(name))
        return std::nullopt;
    return name;
}

bool AssetCache::Has(const std::string& fileName) const {
    std::error_code error;
    return fs::is_regular_file(PathOf(fileName), error);
}

// The file is not flushed to the disk before the rename: this happens on the main thread inside
// one frame, and the worst a power cut can leave is an empty or damaged file, which the loader
// removes as soon as it fails to read it.
bool AssetCache::Write(const std::string& fileName, std::span<const uint8_t> bytes) const {
    std::error_code error;
    fs::create_directories(mFolder, error);
    std::string temporary = mFolder + "/" + std::string(TemporaryPrefix) + "XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Log::Warning("StreamingAssetLoader could not write the cache file " + fileName + ": " +
                     std::strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, bytes);
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), PathOf(fileName).c_str()) != 0) {
        const int problem = !written ? writeErrno : errno;
        ::unlink(temporary.c_str());
        Log::Warning("StreamingAssetLoader could not write the cache file " + fileName + ": " +
                     std::strerror(problem));
        return false;
    }
    return true;
}

void AssetCache::RemoveLeftovers() const {
    std::error_code error;
    int removed = 0;
    for (fs::directory_iterator entry(mFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code kindError;
        if (!name.starts_with(TemporaryPrefix) || !entry->is_regular_file(kindError))
            continue;
        std::error_code removeError;
        if (fs::remove(entry->path(), removeError))
            ++removed;
        else if (removeError)
            Log::Warning("StreamingAssetLoader could not remove the unfinished download " + name +
                         ": " + removeError.message());
    }
    if (removed > 0)
        Log::Info("StreamingAssetLoader removed " + std::to_string(removed) +
                  " unfinished download" + (removed == 1 ? "" : "s") + " from the cache");
}

void AssetCache::Remove(const std::string& fileName) const {
    std::error_code error;
    if (fs::remove(PathOf(fileName), error))
        Log::Warning("StreamingAssetLoader removed the damaged cache file " + fileName);
}

}  // namespace vt
