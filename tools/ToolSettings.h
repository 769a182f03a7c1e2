#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/ContentEnvelope.h"

namespace vt {

// The settings the content tool takes from the game's settings file: the song content key
// ("contentKey", 64 hexadecimal digits) and, when the publisher has put it there, the public
// key the game checks every song's signature with ("contentPublicKey"). The tool and the game
// read one file, so they agree without a key ever being written into either program; the
// signing key itself is never a setting.
class ToolSettings {
public:
    ContentEnvelope::Key contentKey{};
    std::optional<ContentEnvelope::PublicKey> publicKey;
    nlohmann::ordered_json members;  // the whole file, in its order

    static std::optional<ToolSettings> Load(const std::filesystem::path& file, std::string& error);

    // False, saying so, when the settings name a public key and it is not this one: the game
    // with these settings would refuse every song the key signs.
    bool Trusts(const ContentEnvelope::PublicKey& key, const std::filesystem::path& file,
                std::string& error) const;
    // The settings text the game reads: these settings with "contentPublicKey" set to key.
    std::string TextWith(const ContentEnvelope::PublicKey& key) const;
};

}  // namespace vt
