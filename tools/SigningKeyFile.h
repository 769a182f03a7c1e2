#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "content/ContentEnvelope.h"

namespace vt {

// The publisher's signing key on disk: one line of 64 hexadecimal digits (the Ed25519 seed the
// key pair is made from), in a file only its owner may read. The key never enters the
// repository: the tool reads it from a file named on its command line or in the environment,
// and the build makes one of its own in the build folder when none is given.
class SigningKeyFile {
public:
    // A fresh key written to a new file of mode 0600; refused when the file exists already, so
    // a key once made is never replaced by accident.
    static std::optional<ContentEnvelope::SigningKey> Create(const std::filesystem::path& file,
                                                             std::string& error);
    // Refuses a file that others than its owner may read or write, as ssh does its keys.
    static std::optional<ContentEnvelope::SigningKey> Load(const std::filesystem::path& file,
                                                           std::string& error);
    // The key of the file, made first when there is no file yet.
    static std::optional<ContentEnvelope::SigningKey> LoadOrCreate(
        const std::filesystem::path& file, std::string& error);
};

}  // namespace vt
