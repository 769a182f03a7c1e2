/*
 * Seals a song's content into one signed and encrypted block of bytes and opens it again, using
 * libsodium. Seal writes a header, the ciphertext with its tag and a signature over both. On the
 * way back ReadBinding and Open go through Verify first, so no binding and no content is handed
 * out before the signature has been checked. The keys are either passed in or taken from two
 * process-wide slots, which must be filled before the overloads that rely on them are called.
 * Failures give an empty result, on the reading side with a reason in error.
 */
#include "content/ContentEnvelope.h"

#include <sodium.h>

#include <algorithm>
#include <limits>

namespace vt {

namespace {

// libsodium takes keys, nonces and signatures as bare pointers without a length. These checks stop
// the build if a declared size differs from the one the library reads or writes.
static_assert(ContentEnvelope::KeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(ContentEnvelope::NonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(ContentEnvelope::TagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(ContentEnvelope::PublicKeySize == crypto_sign_PUBLICKEYBYTES);
static_assert(ContentEnvelope::SigningKeySize == crypto_sign_SECRETKEYBYTES);
static_assert(ContentEnvelope::SignatureSize == crypto_sign_BYTES);
// The key id is the first bytes of the public key, so it cannot be longer than the key.
static_assert(ContentEnvelope::KeyIdSize <= ContentEnvelope::PublicKeySize);

using Bytes = std::span<const std::uint8_t>;

template <std::size_t Size>
struct KeySlot {
    std::array<std::uint8_t, Size> key{};
    // This flag, not the bytes, says whether a key is present.
    bool set = false;
};

// One slot for the whole process, created on first use. Later reads and writes take no lock, so
// set or clear the key while no other thread is using it.
KeySlot<ContentEnvelope::KeySize>& TheKey() {
    static KeySlot<ContentEnvelope::KeySize> slot;
    return slot;
}

KeySlot<ContentEnvelope::PublicKeySize>& ThePublicKey() {
    static KeySlot<ContentEnvelope::PublicKeySize> slot;
    return slot;
}

bool SodiumReady() {
    // sodium_init returns 0 the first time, 1 when the library is already running and -1 on
    // failure, hence the test for 0 or more. The answer is kept, so a failed start is not tried
    // again.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Accepts exactly two digits for each byte, 64 for a 32-byte key, with no spaces or separators;
// anything else gives nothing.
template <std::size_t Size>
std::optional<std::array<std::uint8_t, Size>> ParseHex(std::string_view hex) {
    if (hex.size() != Size * 2 || !SodiumReady()) {
        return std::nullopt;
    }
    std::array<std::uint8_t, Size> bytes{};
    std::size_t length = 0;
    const char* end = nullptr;
    // When given an end pointer, sodium_hex2bin stops at the first character that is no hex digit
    // and still reports success. The length and the end position therefore have to be compared
    // too: "abzz" would yield one byte and an end at the first z.
    if (sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length,
                       &end) != 0 ||
        length != Size || end != hex.data() + hex.size()) {
        return std::nullopt;
    }
    return bytes;
}

// The caller must have checked that at + size lies within the bytes, and size may be at most 4,
// the width of the result. The bytes 01 02 read as 1 * 256 + 2 = 258.
std::uint32_t ReadBigEndian(Bytes bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value = (value << 8) | bytes[at + i];
    }
    return value;
}

void WriteBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t size,
                    std::size_t value) {
    for (std::size_t i = 0; i < size; ++i) {
        // The highest byte goes first: 258 in two bytes is shifted by 8 to give 1, then by 0 to
        // give 2. Bits that do not fit are dropped silently, so Seal limits its sizes beforehand.
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
    }
}

// Takes either the id field of a file or a whole public key, as only the first KeyIdSize bytes are
// used; so the two can be set side by side in a message.
std::string KeyIdText(Bytes id) {
    return ContentEnvelope::Hex(id.first(ContentEnvelope::KeyIdSize));
}

}  // namespace

void ContentEnvelope::SetKey(const Key& key) {
    TheKey().key = key;
    TheKey().set = true;
}

// A text that does not parse leaves the key that was set before in place.
bool ContentEnvelope::SetKeyHex(std::string_view hex) {
    std::optional<Key> key = ParseKeyHex(hex);
    if (!key) {
        return false;
    }
    SetKey(*key);
    // Wipes the parsed copy, since the slot now holds its own. The compiler may not drop
    // sodium_memzero, as it may a plain assignment to an object about to die.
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

void ContentEnvelope::SetPublicKey(const PublicKey& key) {
    ThePublicKey().key = key;
    ThePublicKey().set = true;
}

bool ContentEnvelope::SetPublicKeyHex(std::string_view hex) {
    const std::optional<PublicKey> key = ParsePublicKeyHex(hex);
    if (!key) {
        return false;
    }
    SetPublicKey(*key);
    return true;
}

void ContentEnvelope::ClearPublicKey() {
    // A plain reset is enough here: a public key is no secret, unlike the content key that
    // ClearKey wipes.
    ThePublicKey().key = {};
    ThePublicKey().set = false;
}

bool ContentEnvelope::HasPublicKey() {
    return ThePublicKey().set;
}

std::optional<ContentEnvelope::Key> ContentEnvelope::ParseKeyHex(std::string_view hex) {
    return ParseHex<KeySize>(hex);
}

std::optional<ContentEnvelope::PublicKey> ContentEnvelope::ParsePublicKeyHex(std::string_view hex) {
    return ParseHex<PublicKeySize>(hex);
}

std::string ContentEnvelope::Hex(std::span<const std::uint8_t> bytes) {
    // The library's own, the inverse of the sodium_hex2bin that ParseHex reads with; it takes
    // the same time whatever the bytes, which matters for the signing key's seed.
    std::string text(bytes.size() * 2 + 1, '\0');
    // sodium_bin2hex also writes a terminating zero, so the buffer has one character more than the
    // digits, which is taken off again below.
    sodium_bin2hex(text.data(), text.size(), bytes.data(), bytes.size());
    text.pop_back();
    return text;
}

ContentEnvelope::PublicKey ContentEnvelope::PublicKeyOf(const SigningKey& key) {
    PublicKey publicKey{};
    // libsodium's signing key is the seed followed by the public key, so the last PublicKeySize
    // bytes are the public key and nothing has to be computed.
    std::copy(key.end() - PublicKeySize, key.end(), publicKey.begin());
    return publicKey;
}

// Tells only that the leading tag is there; the rest may still be cut or damaged. The size test
// comes first so that the comparison does not read past a short input.
bool ContentEnvelope::LooksSealed(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= Magic.size() && std::equal(Magic.begin(), Magic.end(), bytes.begin());
}

// Where the parts of a file lie, once its header has been read and its signature checked.
struct ContentEnvelope::Layout {
    std::size_t idBytes = 0;
    // Everything before the ciphertext, including the length field that ends the header.
    std::size_t headerSize = 0;
    // Counts the authentication tag as well, so the plain content is TagSize bytes shorter.
    std::uint32_t cipherSize = 0;
};

// Returns an empty vector when the inputs are too large or libsodium cannot start. The order of
// the steps matters: the header must be complete before the encryption, which authenticates it,
// and the signature comes last because it covers header and ciphertext.
std::vector<std::uint8_t> ContentEnvelope::Seal(std::span<const std::uint8_t> plain,
                                                const SongBinding& binding, const Key& key,
                                                const SigningKey& signer) {
    // The ciphertext's length, tag included, has to fit its 32-bit field. Subtracting the tag from
    // the limit avoids an addition that could overflow: with a 16-byte tag the largest content is
    // 4294967279 bytes.
    if (!SodiumReady() || binding.songId.size() > MaxIdBytes ||
        plain.size() > std::numeric_limits<std::uint32_t>::max() - TagSize) {
        return {};
    }
    const std::size_t idBytes = binding.songId.size();
    const std::size_t headerSize = HeaderSizeFor(idBytes);
    const std::size_t cipherSize = plain.size() + TagSize;
    std::vector<std::uint8_t> sealed(headerSize + cipherSize + SignatureSize);
    std::copy(Magic.begin(), Magic.end(), sealed.begin());
    sealed[Magic.size()] = Version;
    const PublicKey publicKey = PublicKeyOf(signer);
    std::copy_n(publicKey.begin(), KeyIdSize, sealed.begin() + KeyIdAt);
    // Each file needs a nonce of its own, as repeating one under the same key would expose the
    // content. XChaCha20 nonces are long enough to be drawn at random without keeping a counter.
    randombytes_buf(sealed.data() + NonceAt, NonceSize);
    WriteBigEndian(sealed, IdLengthAt, IdLengthSize, idBytes);
    std::copy(binding.songId.begin(), binding.songId.end(), sealed.begin() + IdAt);
    std::copy(binding.audioHash.begin(), binding.audioHash.end(),
              sealed.begin() + static_cast<std::ptrdiff_t>(IdAt + idBytes));
    WriteBigEndian(sealed, headerSize - LengthSize, LengthSize, cipherSize);
    unsigned long long written = 0;
    // The whole header goes in as associated data: it stays readable, but decryption fails if a
    // byte of it has changed. The tag is appended to the ciphertext, which is why cipherSize
    // includes it.
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + headerSize, &written, plain.data(),
                                               plain.size(), sealed.data(), headerSize, nullptr,
                                               sealed.data() + NonceAt, key.data());
    const std::size_t signedSize = headerSize + cipherSize;
    crypto_sign_detached(sealed.data() + signedSize, nullptr, sealed.data(), signedSize,
                         signer.data());
    return sealed;
}

// The sizes in the header are used before the signature can be checked, so each is compared with
// the bytes present before anything is read through it. The cheap checks come first and give each
// kind of failure its own reason.
std::optional<ContentEnvelope::Layout> ContentEnvelope::Verify(std::span<const std::uint8_t> sealed,
                                                               const PublicKey& publicKey,
                                                               std::string& error) {
    if (!LooksSealed(sealed)) {
        error = "not a song content file";
        return std::nullopt;
    }
    if (sealed.size() <= Magic.size()) {
        error = "song content file is truncated (it ends after its tag)";
        return std::nullopt;
    }
    // The version is judged before any other field, because the offsets used below hold for the
    // current Version only.
    const std::uint8_t version = sealed[Magic.size()];
    if (version == UnsignedVersion) {
        error = "unsigned song (content version 1): only signed songs are read";
        return std::nullopt;
    }
    if (version == UnboundVersion) {
        error =
            "song content version 2 is bound to no song nor audio: it is read no more and must "
            "be signed again";
        return std::nullopt;
    }
    if (version != Version) {
        error = "song content version " + std::to_string(version) + " is not supported";
        return std::nullopt;
    }
    // The fields before IdAt have fixed places. Once they are present the id's length can be read,
    // and with it the real size of the header, which is checked next.
    if (sealed.size() < IdAt) {
        error = "song content file is truncated (its header is cut)";
        return std::nullopt;
    }
    Layout layout;
    layout.idBytes = ReadBigEndian(sealed, IdLengthAt, IdLengthSize);
    layout.headerSize = HeaderSizeFor(layout.idBytes);
    if (sealed.size() < layout.headerSize) {
        error = "song content file is truncated (its header is cut)";
        return std::nullopt;
    }
    layout.cipherSize = ReadBigEndian(sealed, layout.headerSize - LengthSize, LengthSize);
    const std::size_t expected = layout.headerSize + std::size_t{layout.cipherSize} + SignatureSize;
    // Open subtracts TagSize from this length, which would wrap round to a huge size if it were
    // smaller. A length of exactly TagSize passes and stands for empty content.
    if (layout.cipherSize < TagSize) {
        error = "song content file is damaged (its length is too short for a song)";
        return std::nullopt;
    }
    if (sealed.size() < expected) {
        error = "song content file is truncated (" + std::to_string(expected - sealed.size()) +
                " bytes missing): its signature is cut";
        return std::nullopt;
    }
    // The signature does not cover bytes that follow it, so they are refused and not ignored.
    if (sealed.size() > expected) {
        error = "song content file has " + std::to_string(sealed.size() - expected) +
                " bytes after its signature";
        return std::nullopt;
    }
    const Bytes keyId = sealed.subspan(KeyIdAt, KeyIdSize);
    // This comparison only gives a clearer reason when the file names another signer. The id
    // proves nothing by itself; the signature check below decides.
    if (!std::equal(keyId.begin(), keyId.end(), publicKey.begin())) {
        error = "song is signed with another key (" + KeyIdText(keyId) + ", not " +
                KeyIdText(publicKey) + "): not the publisher's song";
        return std::nullopt;
    }
    if (!SodiumReady()) {
        error = "the cipher library could not start";
        return std::nullopt;
    }
    const std::size_t signedSize = layout.headerSize + layout.cipherSize;
    if (crypto_sign_verify_detached(sealed.data() + signedSize, sealed.data(), signedSize,
                                    publicKey.data()) != 0) {
        error = "song signature does not verify: the file is damaged or forged";
        return std::nullopt;
    }
    return layout;
}

std::optional<SongBinding> ContentEnvelope::ReadBinding(std::span<const std::uint8_t> sealed,
                                                        const PublicKey& publicKey,
                                                        std::string& error) {
    const std::optional<Layout> layout = Verify(sealed, publicKey, error);
    if (!layout) {
        return std::nullopt;
    }
    return BindingOf(sealed, *layout);
}

// Call it only with the layout Verify returned for the same bytes: the subspans are not checked
// here and rely on the sizes compared there.
SongBinding ContentEnvelope::BindingOf(std::span<const std::uint8_t> sealed, const Layout& layout) {
    SongBinding binding;
    const Bytes id = sealed.subspan(IdAt, layout.idBytes);
    binding.songId.assign(id.begin(), id.end());
    const Bytes hash = sealed.subspan(IdAt + layout.idBytes, SongBinding::HashSize);
    std::copy(hash.begin(), hash.end(), binding.audioHash.begin());
    return binding;
}

std::optional<SongBinding> ContentEnvelope::ReadBinding(std::span<const std::uint8_t> sealed,
                                                        std::string& error) {
    if (!HasPublicKey()) {
        error = "no song public key is set (contentPublicKey): no song can be verified";
        return std::nullopt;
    }
    return ReadBinding(sealed, ThePublicKey().key, error);
}

std::optional<std::vector<std::uint8_t>> ContentEnvelope::Open(std::span<const std::uint8_t> sealed,
                                                               const Key& key,
                                                               const PublicKey& publicKey,
                                                               std::string& error,
                                                               SongBinding* binding) {
    const std::optional<Layout> layout = Verify(sealed, publicKey, error);
    if (!layout) {
        return std::nullopt;
    }
    const Bytes cipher = sealed.subspan(layout->headerSize, layout->cipherSize);
    std::vector<std::uint8_t> plain(cipher.size() - TagSize);
    unsigned long long length = 0;
    // The header must be passed exactly as Seal passed it, or the tag does not match. As the
    // signature has already been verified, a failure here points to the content key and not to
    // damage.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &length, nullptr, cipher.data(),
                                                   cipher.size(), sealed.data(), layout->headerSize,
                                                   sealed.data() + NonceAt, key.data()) != 0) {
        error =
            "song content does not open with this key (signed, but enciphered with another "
            "content key)";
        return std::nullopt;
    }
    plain.resize(length);
    // Filled only on success; after a failure the caller's binding is as it was. Null means the
    // caller does not want it.
    if (binding) {
        *binding = BindingOf(sealed, *layout);
    }
    return plain;
}

std::optional<std::vector<std::uint8_t>> ContentEnvelope::Open(std::span<const std::uint8_t> sealed,
                                                               std::string& error,
                                                               SongBinding* binding) {
    if (!HasKey()) {
        error = "no song content key is set";
        return std::nullopt;
    }
    if (!HasPublicKey()) {
        error = "no song public key is set (contentPublicKey): no song can be verified";
        return std::nullopt;
    }
    return Open(sealed, TheKey().key, ThePublicKey().key, error, binding);
}

// Takes the content key from its slot but the public key from the caller, so the public key slot
// need not be set and is left unchanged.
std::optional<std::vector<std::uint8_t>> ContentEnvelope::OpenSignedBy(
    std::span<const std::uint8_t> sealed, const PublicKey& publicKey, std::string& error,
    SongBinding* binding) {
    if (!HasKey()) {
        error = "no song content key is set";
        return std::nullopt;
    }
    return Open(sealed, TheKey().key, publicKey, error, binding);
}

}  // namespace vt
