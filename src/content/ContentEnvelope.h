#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/SongBinding.h"

namespace vt {

// The envelope of a song content file, which makes a song the publisher did not sign
// worthless: a server named in a catalogue can serve any bytes, but the game only reads a song
// whose signature its publisher's public key verifies, and only as the song it was signed for,
// with the audio it was signed with (SongBinding). Laid out as
//
//   "VTSC", version 3, the signer's key id (the first 8 bytes of its public key),
//   a random 24-byte nonce, the length of the song's id (2 bytes, big-endian), the id itself,
//   the BLAKE2b-256 hash of the song's audio (32 bytes), the length of the ciphertext (4 bytes,
//   big-endian), the MIDI file enciphered and authenticated with XChaCha20-Poly1305 (the header
//   so far is its additional data), and an Ed25519 signature (64 bytes) over everything before.
//
// The encipherment stops casual copying of the songs; the signature stops forgery, since the
// content key ships with the game and anyone can encipher with it. Open checks the signature
// before it deciphers, so nothing a forger wrote reaches the MIDI reader. A file of version 1
// (enciphered, never signed) is refused as unsigned, one of version 2 (signed, bound to nothing)
// as one to be signed again, and a reader made for an older version turns version 3 away on its
// version byte.
//
// Both keys the game holds are settings (the "contentKey" and "contentPublicKey" of
// settings.json), never part of the program: start-up hands them over with SetKeyHex and
// SetPublicKeyHex. Only the content tool holds a signing key, and passes it to Seal.
class ContentEnvelope {
public:
    static constexpr std::size_t KeySize = 32;
    static constexpr std::size_t NonceSize = 24;
    static constexpr std::size_t TagSize = 16;
    static constexpr std::size_t PublicKeySize = 32;
    static constexpr std::size_t SigningKeySize = 64;
    static constexpr std::size_t SignatureSize = 64;
    static constexpr std::size_t KeyIdSize = 8;
    static constexpr std::size_t IdLengthSize = 2;
    static constexpr std::size_t LengthSize = 4;
    static constexpr std::size_t MaxIdBytes = 0xFFFF;
    static constexpr std::array<std::uint8_t, 4> Magic{'V', 'T', 'S', 'C'};
    static constexpr std::uint8_t UnsignedVersion = 1;
    static constexpr std::uint8_t UnboundVersion = 2;
    static constexpr std::uint8_t Version = 3;
    static constexpr std::size_t KeyIdAt = Magic.size() + 1;
    static constexpr std::size_t NonceAt = KeyIdAt + KeyIdSize;
    static constexpr std::size_t IdLengthAt = NonceAt + NonceSize;
    static constexpr std::size_t IdAt = IdLengthAt + IdLengthSize;
    // The header of a song whose id is idBytes long: all before the ciphertext.
    static constexpr std::size_t HeaderSizeFor(std::size_t idBytes) {
        return IdAt + idBytes + SongBinding::HashSize + LengthSize;
    }
    // What a sealed file adds to the song it holds.
    static constexpr std::size_t OverheadFor(std::size_t idBytes) {
        return HeaderSizeFor(idBytes) + TagSize + SignatureSize;
    }

    using Key = std::array<std::uint8_t, KeySize>;
    using PublicKey = std::array<std::uint8_t, PublicKeySize>;
    // libsodium's Ed25519 secret key: its 32-byte seed, then the public key.
    using SigningKey = std::array<std::uint8_t, SigningKeySize>;

    // The key that Open without key arguments deciphers with (the game's song content key).
    static void SetKey(const Key& key);
    // False, leaving the key as it was, unless hex is exactly 64 hexadecimal digits.
    static bool SetKeyHex(std::string_view hex);
    static void ClearKey();
    static bool HasKey();

    // The key that Open without key arguments checks signatures with (the publisher's).
    static void SetPublicKey(const PublicKey& key);
    // False, leaving the key as it was, unless hex is exactly 64 hexadecimal digits.
    static bool SetPublicKeyHex(std::string_view hex);
    static void ClearPublicKey();
    static bool HasPublicKey();

    static std::optional<Key> ParseKeyHex(std::string_view hex);
    static std::optional<PublicKey> ParsePublicKeyHex(std::string_view hex);
    static std::string Hex(std::span<const std::uint8_t> bytes);
    static PublicKey PublicKeyOf(const SigningKey& key);
    // Whether the bytes start like an envelope (says nothing of whether they open).
    static bool LooksSealed(std::span<const std::uint8_t> bytes);

    // The song enciphered with key and signed with signer as the song binding names; empty if
    // the cipher library cannot start, the id is longer than MaxIdBytes or the song too large
    // for the length field.
    static std::vector<std::uint8_t> Seal(std::span<const std::uint8_t> plain,
                                          const SongBinding& binding, const Key& key,
                                          const SigningKey& signer);
    // The enclosed bytes, or nothing with a short reason in error: each way a file can fail
    // (not a song, unsigned, bound to nothing, cut short, signed with another key, damaged) has
    // its own reason. binding, when given, receives what the song is bound to.
    static std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed,
                                                         const Key& key, const PublicKey& publicKey,
                                                         std::string& error,
                                                         SongBinding* binding = nullptr);
    // The same with the keys given to SetKey and SetPublicKey.
    static std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed,
                                                         std::string& error,
                                                         SongBinding* binding = nullptr);
    // The same with the key given to SetKey, and the signature checked with publicKey alone (the
    // player's own key, for the songs the game made from the player's own files).
    static std::optional<std::vector<std::uint8_t>> OpenSignedBy(
        std::span<const std::uint8_t> sealed, const PublicKey& publicKey, std::string& error,
        SongBinding* binding = nullptr);
    // What a sealed file whose signature verifies with publicKey is bound to, without
    // deciphering it: what the audio of a song is checked against before it is decoded.
    static std::optional<SongBinding> ReadBinding(std::span<const std::uint8_t> sealed,
                                                  const PublicKey& publicKey, std::string& error);
    // The same with the publisher's key (SetPublicKey).
    static std::optional<SongBinding> ReadBinding(std::span<const std::uint8_t> sealed,
                                                  std::string& error);

private:
    struct Layout;
    static std::optional<Layout> Verify(std::span<const std::uint8_t> sealed,
                                        const PublicKey& publicKey, std::string& error);
    static SongBinding BindingOf(std::span<const std::uint8_t> sealed, const Layout& layout);
};

}  // namespace vt
