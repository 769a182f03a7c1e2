#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "content/ContentEnvelope.h"

namespace vt {

// The settings the content tool takes from the game's settings file: the song content key
// ("contentKey", 64 hexadecimal digits), so the tool and the game agree without the key ever
// being written into either program.
class ToolSettings {
public:
    static std::optional<ContentEnvelope::Key> LoadContentKey(const std::filesystem::path& file,
                                                              std::string& error);
};

}  // namespace vt
