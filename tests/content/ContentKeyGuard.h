#pragma once

#include <sodium.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "content/ContentEnvelope.h"

namespace vt::test {

// Gives the reader a fresh random content key and a fresh publisher's key pair (the public key
// trusted, the signing key kept here to seal the test's songs) for the life of a test, and
// takes them away after.
class ContentKeyGuard {
public:
    ContentKeyGuard() {
        if (sodium_init() < 0) {
            return;
        }
        randombytes_buf(mKey.data(), mKey.size());
        ContentEnvelope::PublicKey publicKey{};
        crypto_sign_keypair(publicKey.data(), mSigner.data());
        ContentEnvelope::SetKey(mKey);
        ContentEnvelope::SetPublicKey(publicKey);
    }
    ~ContentKeyGuard() {
        ContentEnvelope::ClearKey();
        ContentEnvelope::ClearPublicKey();
        sodium_memzero(mSigner.data(), mSigner.size());
    }
    ContentKeyGuard(const ContentKeyGuard&) = delete;
    ContentKeyGuard& operator=(const ContentKeyGuard&) = delete;

    const ContentEnvelope::Key& Key() const { return mKey; }
    const ContentEnvelope::SigningKey& Signer() const { return mSigner; }
    // A song the game accepts as the song of the binding: enciphered with the content key,
    // signed by the publisher. Without one, the song "song1" with the audio of no bytes.
    std::vector<std::uint8_t> Seal(std::span<const std::uint8_t> plain,
                                   const SongBinding& binding = Song("song1", {})) const {
        return ContentEnvelope::Seal(plain, binding, mKey, mSigner);
    }
    // The binding of the song id with audio.
    static SongBinding Song(const std::string& id, std::span<const std::uint8_t> audio = {}) {
        return {id, SongBinding::HashOf(audio)};
    }

private:
    ContentEnvelope::Key mKey{};
    ContentEnvelope::SigningKey mSigner{};
};

}  // namespace vt::test
