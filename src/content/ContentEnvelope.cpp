#include "content/ContentEnvelope.h"

#include <sodium.h>

#include <algorithm>

namespace vt {

namespace {

static_assert(ContentEnvelope::KeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(ContentEnvelope::NonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(ContentEnvelope::TagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);

constexpr std::size_t AdditionalSize = ContentEnvelope::Magic.size() + 1;

struct KeySlot {
    ContentEnvelope::Key key{};
    bool set = false;
};

KeySlot& TheKey() {
    static KeySlot slot;
    return slot;
}

bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

void ContentEnvelope::SetKey(const Key& key) {
    TheKey().key = key;
    TheKey().set = true;
}

bool ContentEnvelope::SetKeyHex(std::string_view hex) {
    std::optional<Key> key = ParseKeyHex(hex);
    if (!key) {
        return false;
    }
    SetKey(*key);
    sodium_memzero(key->data(), key->size());
    return true;
}

void ContentEnvelope::ClearKey() {
    sodium_memzero(TheKey().key.data(), TheKey().key.size());
    TheKey().set = false;
}

bool ContentEnvelope::HasKey() {
    return TheKey().set;
}

std::optional<ContentEnvelope::Key> ContentEnvelope::ParseKeyHex(std::string_view hex) {
    if (hex.size() != KeySize * 2 || !SodiumReady()) {
        return std::nullopt;
    }
    Key key{};
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, &end) !=
            0 ||
        length != KeySize || end != hex.data() + hex.size()) {
        return std::nullopt;
    }
    return key;
}

bool ContentEnvelope::LooksSealed(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= Magic.size() && std::equal(Magic.begin(), Magic.end(), bytes.begin());
}

std::vector<std::uint8_t> ContentEnvelope::Seal(std::span<const std::uint8_t> plain,
                                                const Key& key) {
    if (!SodiumReady()) {
        return {};
    }
    std::vector<std::uint8_t> sealed(HeaderSize + plain.size() + TagSize);
    std::copy(Magic.begin(), Magic.end(), sealed.begin());
    sealed[Magic.size()] = Version;
    std::uint8_t* nonce = sealed.data() + AdditionalSize;
    randombytes_buf(nonce, NonceSize);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + HeaderSize, &written, plain.data(),
                                               plain.size(), sealed.data(), AdditionalSize, nullptr,
                                               nonce, key.data());
    sealed.resize(HeaderSize + written);
    return sealed;
}

std::optional<std::vector<std::uint8_t>> ContentEnvelope::Open(std::span<const std::uint8_t> sealed,
                                                               const Key& key, std::string& error) {
    if (!LooksSealed(sealed)) {
        error = "not a song content file";
        return std::nullopt;
    }
    if (sealed.size() < HeaderSize + TagSize) {
        error = "song content file is truncated";
        return std::nullopt;
    }
    if (sealed[Magic.size()] != Version) {
        error =
            "song content version " + std::to_string(sealed[Magic.size()]) + " is not supported";
        return std::nullopt;
    }
    if (!SodiumReady()) {
        error = "the cipher library could not start";
        return std::nullopt;
    }
    const std::span<const std::uint8_t> cipher = sealed.subspan(HeaderSize);
    std::vector<std::uint8_t> plain(cipher.size() - TagSize);
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &length, nullptr, cipher.data(), cipher.size(), sealed.data(),
            AdditionalSize, sealed.data() + AdditionalSize, key.data()) != 0) {
        error = "song content does not open with this key (another key, or a damaged file)";
        return std::nullopt;
    }
    plain.resize(length);
    return plain;
}

std::optional<std::vector<std::uint8_t>> ContentEnvelope::Open(std::span<const std::uint8_t> sealed,
                                                               std::string& error) {
    if (!HasKey()) {
        error = "no song content key is set";
        return std::nullopt;
    }
    return Open(sealed, TheKey().key, error);
}

}  // namespace vt
