#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "content/ContentLimits.h"

namespace vt {

// Whole-file reads and writes for the content tool. Writes go to a temporary file beside the
// target that is then renamed over it, so an interrupted build never leaves half a song.
class ToolFiles {
public:
    // Larger inputs are refused instead of read (a song source is a few dozen kilobytes); the
    // game refuses song content files over the same size.
    static constexpr std::uintmax_t MaxInputSize = ContentLimits::MaxFileBytes;

    // Only a regular file (or a link to one) is read: a folder, a named pipe or a device is
    // refused before it is opened, with what it is.
    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& path,
                                                         std::string& error);
    static std::optional<std::string> ReadText(const std::filesystem::path& path,
                                               std::string& error);
    static bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      std::string& error);
    static bool WriteText(const std::filesystem::path& path, const std::string& text,
                          std::string& error);
};

}  // namespace vt
