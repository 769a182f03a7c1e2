#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace vt {

// What a signed song content file is bound to: the id of its song in the catalogue and the hash
// of its audio (BLAKE2b-256 of the MP3 file's bytes, libsodium's crypto_generichash). The
// signature covers both, so a genuinely signed chart neither plays under another song's name
// (copied over that song's file) nor under another audio (served beside it by anyone on the way).
struct SongBinding {
    static constexpr std::size_t HashSize = 32;
    using Hash = std::array<std::uint8_t, HashSize>;

    std::string songId;
    Hash audioHash{};

    static Hash HashOf(std::span<const std::uint8_t> audio);
    // The hash of a file read in pieces (an own song's audio, as the renderer wrote it); nothing,
    // with the reason in error, when it cannot be read.
    static std::optional<Hash> HashOfFile(const std::filesystem::path& file, std::string& error);

    friend bool operator==(const SongBinding&, const SongBinding&) = default;
};

}  // namespace vt
