#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vt {

// The asset loader's download cache: one flat folder of files, each named by the last path
// segment of the web address it came from, so every address ending in the same file name shares
// one file. The names come from outside (the catalogue's addresses), so a name that could leave
// the folder or is no proper file name is never used; such a file is simply not cached. Files
// are replaced atomically: a new file is written beside the old one and renamed over it, so a
// crash in the middle leaves the old file or the new one, never half a file. The temporary file a
// kill in the middle of a write leaves behind is removed at the next start (RemoveLeftovers).
class AssetCache {
public:
    explicit AssetCache(std::string folder) : mFolder(std::move(folder)) {}

    // The last path segment of the address, without query or fragment, percent-decoded; nothing
    // when it is empty, "." or "..", holds a separator or a control character, or is too long.
    static std::optional<std::string> FileNameOf(std::string_view url);

    const std::string& folder() const { return mFolder; }
    std::string PathOf(const std::string& fileName) const { return mFolder + "/" + fileName; }
    bool Has(const std::string& fileName) const;
    // Replaces the file; false, after a log line, when it could not be written.
    bool Write(const std::string& fileName, std::span<const uint8_t> bytes) const;
    void Remove(const std::string& fileName) const;
    // Removes the temporary files of writes that never finished (and nothing else); for the
    // start, before any write of this run.
    void RemoveLeftovers() const;

private:
    std::string mFolder;
};

}  // namespace vt
