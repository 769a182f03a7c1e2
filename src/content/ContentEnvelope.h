#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The envelope of a song content file: a magic tag and version, a random nonce, then the MIDI
// file enciphered and authenticated with XChaCha20-Poly1305. The tag and version are
// authenticated too, so a file made with another key, damaged anywhere or cut short is
// rejected here, before the MIDI reader sees a byte of it.
//
// The key is a setting (the "contentKey" of settings.json), never part of the program: start-up
// hands it over with SetKeyHex, and the content tool passes its key to Seal and Open.
class ContentEnvelope {
public:
    static constexpr std::size_t KeySize = 32;
    static constexpr std::size_t NonceSize = 24;
    static constexpr std::size_t TagSize = 16;
    static constexpr std::array<std::uint8_t, 4> Magic{'V', 'T', 'S', 'C'};
    static constexpr std::uint8_t Version = 1;
    static constexpr std::size_t HeaderSize = Magic.size() + 1 + NonceSize;
    using Key = std::array<std::uint8_t, KeySize>;

    // The key that Open without a key argument uses (the game's song content key).
    static void SetKey(const Key& key);
    // False, leaving the key as it was, unless hex is exactly 64 hexadecimal digits.
    static bool SetKeyHex(std::string_view hex);
    static void ClearKey();
    static bool HasKey();

    static std::optional<Key> ParseKeyHex(std::string_view hex);
    // Whether the bytes start like an envelope (says nothing of whether they open).
    static bool LooksSealed(std::span<const std::uint8_t> bytes);

    static std::vector<std::uint8_t> Seal(std::span<const std::uint8_t> plain, const Key& key);
    // The enclosed bytes, or nothing with a short reason in error.
    static std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed,
                                                         const Key& key, std::string& error);
    // The same with the key given to SetKey.
    static std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed,
                                                         std::string& error);
};

}  // namespace vt
