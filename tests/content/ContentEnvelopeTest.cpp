/*
 * Exercises the sealed song format end to end: a song is sealed, then opened whole, damaged, cut,
 * forged or under other keys, and the result or the reason for refusal is checked. The keys the
 * reader uses are shared by the whole process, so a test first makes a ContentKeyGuard, which sets
 * a random pair of keys and clears them when it goes out of scope. Two parameterised suites carry
 * the variations: one builds bad files from the guard's keys, the other feeds key texts to the
 * parsers and setters. Helpers build what the guard itself does not make, such as an older
 * unsigned file or a foreign signer.
 */
#include "content/ContentEnvelope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentKeyGuard.h"

namespace vt {
namespace {

// Starts with the MIDI file mark, so the same bytes serve as the song to seal, as the audio hashed
// into Song1 and, unsealed, as the PlainMidi row.
const std::vector<std::uint8_t> Plain{'M', 'T',  'h', 'd', 0,   0,   0,   6,   0,   0,   0,  1,
                                      1,   0xE0, 'a', 'n', 'y', ' ', 'b', 'y', 't', 'e', 's'};

// Flipping one bit guarantees a key different from the given one, whatever random bytes the guard
// drew.
ContentEnvelope::Key OtherKey(const ContentEnvelope::Key& key) {
    ContentEnvelope::Key other = key;
    other[7] ^= 0x01;
    return other;
}

// The public half is dropped, so the reader is never told of this signer. Its songs carry a
// well-formed signature from a key the reader does not hold.
ContentEnvelope::SigningKey AnotherSigner() {
    ContentEnvelope::PublicKey publicKey{};
    ContentEnvelope::SigningKey signer{};
    crypto_sign_keypair(publicKey.data(), signer.data());
    return signer;
}

// A file as the game before signed songs sealed it: "VTSC", version 1, a nonce, the cipher.
std::vector<std::uint8_t> SealedUnsigned(const std::vector<std::uint8_t>& plain,
                                         const ContentEnvelope::Key& key) {
    // Bytes 0 to 3 hold the magic, byte 4 the version, and the nonce starts at byte 5. The cipher
    // follows the nonce, with its tag at the end.
    constexpr std::size_t header = 5 + ContentEnvelope::NonceSize;
    std::vector<std::uint8_t> sealed(header + plain.size() + ContentEnvelope::TagSize);
    std::copy(ContentEnvelope::Magic.begin(), ContentEnvelope::Magic.end(), sealed.begin());
    sealed[4] = ContentEnvelope::UnsignedVersion;
    randombytes_buf(sealed.data() + 5, ContentEnvelope::NonceSize);
    unsigned long long written = 0;
    // The first 5 bytes go in as additional data: they stay readable but are authenticated, so
    // they must be written before this call. The nonce is read from its place in the file.
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + header, &written, plain.data(),
                                               plain.size(), sealed.data(), 5, nullptr,
                                               sealed.data() + 5, key.data());
    return sealed;
}

// Must stay below Plain: globals in one file are initialised from top to bottom, and this one
// hashes Plain's bytes.
const SongBinding Song1 = test::ContentKeyGuard::Song("song1", Plain);

TEST(ContentEnvelope, OpensWhatItSealedAsTheSongItWasSealedFor) {
    test::ContentKeyGuard key;
    const std::vector<std::uint8_t> sealed = key.Seal(Plain, Song1);
    // The overhead depends on the id's length; 5 is the length of "song1".
    EXPECT_EQ(sealed.size(), Plain.size() + ContentEnvelope::OverheadFor(5));
    EXPECT_TRUE(ContentEnvelope::LooksSealed(sealed));
    // The byte a reader of older songs checks says 3, so that reader turns the file away.
    EXPECT_EQ(sealed[4], 3);
    std::string error;
    SongBinding binding;
    const auto opened = ContentEnvelope::Open(sealed, error, &binding);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(*opened, Plain);
    EXPECT_EQ(binding, Song1);
    EXPECT_EQ(ContentEnvelope::ReadBinding(sealed, error), Song1) << error;
    // An id as long as the player's own songs' (their file names) fits too.
    const SongBinding own{"own:" + std::string(255, 'f') + ".mid", Song1.audioHash};
    // This id is 4 + 255 + 4 = 263 bytes, more than a one-byte length could hold.
    EXPECT_EQ(ContentEnvelope::ReadBinding(key.Seal(Plain, own), error), own) << error;

    // A fresh nonce every time: the same song never enciphers to the same bytes.
    EXPECT_NE(key.Seal(Plain), sealed);
    // An empty song must come back as a present but empty result, distinct from the missing result
    // that means failure.
    const auto empty = ContentEnvelope::Open(key.Seal({}), error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->empty());
}

TEST(ContentEnvelope, AnIdTooLongForItsLengthIsNotSealed) {
    test::ContentKeyGuard key;
    // Tests both sides of the limit: MaxIdBytes is accepted, one byte more is not. Seal reports
    // the refusal by returning no bytes, so a caller has to check for an empty result.
    const SongBinding longest{std::string(ContentEnvelope::MaxIdBytes, 'i'), Song1.audioHash};
    EXPECT_FALSE(key.Seal(Plain, longest).empty());
    const SongBinding over{std::string(ContentEnvelope::MaxIdBytes + 1, 'i'), Song1.audioHash};
    EXPECT_TRUE(key.Seal(Plain, over).empty());
}

TEST(ContentEnvelope, RejectsEveryFlippedBit) {
    test::ContentKeyGuard key;
    const std::vector<std::uint8_t> sealed = key.Seal(Plain, Song1);
    // Covers the whole file, from magic and version to the signature. Each round starts from a new
    // copy, so exactly one bit differs from a good file.
    for (std::size_t at = 0; at < sealed.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> damaged = sealed;
            damaged[at] ^= static_cast<std::uint8_t>(1 << bit);
            std::string error;
            EXPECT_FALSE(ContentEnvelope::Open(damaged, error)) << "byte " << at << " bit " << bit;
            EXPECT_FALSE(error.empty());
            // Nor is what it is bound to read off a damaged file: the id, the audio's hash.
            EXPECT_FALSE(ContentEnvelope::ReadBinding(damaged, error))
                << "byte " << at << " bit " << bit;
        }
    }
}

TEST(ContentEnvelope, RejectsEveryTruncationAndAnExtraByte) {
    test::ContentKeyGuard key;
    std::vector<std::uint8_t> sealed = key.Seal(Plain);
    // Stops one short of the full length, since the uncut file does open. Length 0 is the empty
    // file.
    for (std::size_t length = 0; length < sealed.size(); ++length) {
        std::string error;
        EXPECT_FALSE(ContentEnvelope::Open(std::span(sealed).first(length), error)) << length;
    }
    sealed.push_back(0);
    std::string error;
    EXPECT_FALSE(ContentEnvelope::Open(sealed, error));
}

// One bad file and the refusal it must get. The name becomes part of the test's name, so it must
// be unique and made of letters and digits. The file is made by a function because the keys exist
// only once the test has its guard; being a plain function pointer, it takes lambdas without
// captures. The reason need only be a part of the error text.
struct Refusal {
    const char* name;
    std::vector<std::uint8_t> (*make)(const test::ContentKeyGuard&);
    const char* reason;
};

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, GiveTheirReason) {
    test::ContentKeyGuard key;
    std::string error;
    // A row expects its own reason, so the reader's order of checks matters: a file with several
    // faults must be refused for the one the row names.
    EXPECT_FALSE(ContentEnvelope::Open(GetParam().make(key), error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Flips one bit of a file the test's publisher sealed, counted from its end.
std::vector<std::uint8_t> FlippedFromEnd(const test::ContentKeyGuard& key, std::size_t back) {
    auto sealed = key.Seal(Plain);
    // Counts from 1, the last byte. A value of 0 would index past the end, and one above the
    // file's size would wrap around.
    sealed[sealed.size() - back] ^= 0x20;
    return sealed;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Refusals,
    testing::Values(
        Refusal{"SignedWithAnotherKey",
                [](const test::ContentKeyGuard& key) {
                    // The key id in the file is the other signer's own, so the mismatch can be
                    // named as a different key.
                    return ContentEnvelope::Seal(Plain, Song1, key.Key(), AnotherSigner());
                },
                "signed with another key"},
        // A forger who writes the publisher's key id still cannot make the signature.
        Refusal{"ForgedKeyId",
                [](const test::ContentKeyGuard& key) {
                    // The key id is the start of the public key. Writing the publisher's over the
                    // other signer's gets the file past the key id comparison, so it fails at the
                    // signature instead of as in the row above.
                    auto sealed = ContentEnvelope::Seal(Plain, Song1, key.Key(), AnotherSigner());
                    const auto trusted = ContentEnvelope::PublicKeyOf(key.Signer());
                    std::copy_n(trusted.begin(), ContentEnvelope::KeyIdSize,
                                sealed.begin() + ContentEnvelope::KeyIdAt);
                    return sealed;
                },
                "signature does not verify"},
        Refusal{"SignatureCut",
                [](const test::ContentKeyGuard& key) {
                    auto sealed = key.Seal(Plain);
                    // The reader can tell how long the file should be, so the message counts
                    // exactly the 10 bytes removed.
                    sealed.resize(sealed.size() - 10);
                    return sealed;
                },
                "truncated (10 bytes missing): its signature is cut"},
        Refusal{"BitFlippedInCiphertext",
                [](const test::ContentKeyGuard& key) {
                    // Steps back over the signature and 20 bytes more. The cipher's tag takes 16
                    // of those, so the flipped byte belongs to the enciphered song.
                    return FlippedFromEnd(key, ContentEnvelope::SignatureSize + 20);
                },
                "signature does not verify"},
        Refusal{"BitFlippedInSignature",
                [](const test::ContentKeyGuard& key) { return FlippedFromEnd(key, 5); },
                "signature does not verify"},
        Refusal{"AnotherContentKey",
                [](const test::ContentKeyGuard& key) {
                    // Signed by the publisher, so the signature holds and the failure can be put
                    // down to the content key.
                    return ContentEnvelope::Seal(Plain, Song1, OtherKey(key.Key()), key.Signer());
                },
                "enciphered with another content key"},
        Refusal{"Unsigned",
                [](const test::ContentKeyGuard& key) { return SealedUnsigned(Plain, key.Key()); },
                "unsigned song"},
        Refusal{"PlainMidi", [](const test::ContentKeyGuard&) { return Plain; },
                "not a song content file"},
        Refusal{"Empty", [](const test::ContentKeyGuard&) { return std::vector<std::uint8_t>{}; },
                "not a song content file"},
        Refusal{"HeaderCut",
                [](const test::ContentKeyGuard& key) {
                    auto sealed = key.Seal(Plain);
                    // One byte short of the full header for the default id "song1", which is 5
                    // bytes long.
                    sealed.resize(ContentEnvelope::HeaderSizeFor(5) - 1);
                    return sealed;
                },
                "its header is cut"},
        Refusal{"IdLengthCut",
                [](const test::ContentKeyGuard& key) {
                    auto sealed = key.Seal(Plain);
                    // Ends just before the id's first possible byte, so the length that precedes
                    // it is incomplete.
                    sealed.resize(ContentEnvelope::IdAt - 1);
                    return sealed;
                },
                "its header is cut"},
        // Signed before songs were bound to their id and audio: signed again by the build.
        Refusal{"BoundToNothing",
                [](const test::ContentKeyGuard& key) {
                    auto sealed = key.Seal(Plain);
                    // Changing the version after sealing also spoils the signature, yet the
                    // version's message is expected: the version is judged first.
                    sealed[4] = ContentEnvelope::UnboundVersion;
                    return sealed;
                },
                "song content version 2 is bound to no song nor audio: it is read no more and "
                "must be signed again"},
        Refusal{"ExtraBytes",
                [](const test::ContentKeyGuard& key) {
                    auto sealed = key.Seal(Plain);
                    sealed.insert(sealed.end(), {1, 2, 3});
                    return sealed;
                },
                "3 bytes after its signature"},
        Refusal{"LaterVersion",
                [](const test::ContentKeyGuard& key) {
                    auto sealed = key.Seal(Plain);
                    // One above the version 3 that Seal writes.
                    sealed[4] = 4;
                    return sealed;
                },
                "version 4"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(ContentEnvelope, WithoutEitherKeyNothingOpens) {
    std::vector<std::uint8_t> sealed;
    ContentEnvelope::Key key{};
    ContentEnvelope::PublicKey publicKey{};
    {
        // The inner scope ends the guard's life and clears both keys; the copies taken here
        // outlast it.
        test::ContentKeyGuard guard;
        sealed = guard.Seal(Plain);
        key = guard.Key();
        publicKey = ContentEnvelope::PublicKeyOf(guard.Signer());
    }
    EXPECT_FALSE(ContentEnvelope::HasKey());
    EXPECT_FALSE(ContentEnvelope::HasPublicKey());
    std::string error;
    // One key is set at a time, so each error can come only from the other being absent.
    ContentEnvelope::SetPublicKey(publicKey);
    EXPECT_FALSE(ContentEnvelope::Open(sealed, error));
    EXPECT_EQ(error, "no song content key is set");
    ContentEnvelope::ClearPublicKey();
    ContentEnvelope::SetKey(key);
    EXPECT_FALSE(ContentEnvelope::Open(sealed, error));
    EXPECT_NE(error.find("no song public key"), std::string::npos) << error;
    // With both keys cleared again, the last call can succeed only through the keys passed to it.
    ContentEnvelope::ClearKey();
    // The keys given explicitly still open it.
    EXPECT_TRUE(ContentEnvelope::Open(sealed, key, publicKey, error)) << error;
}

struct KeyText {
    std::string hex;
    bool valid;
};

class KeyTexts : public testing::TestWithParam<KeyText> {};

TEST_P(KeyTexts, OnlySixtyFourHexDigitsMakeAKey) {
    test::ContentKeyGuard guard;
    const ContentEnvelope::Key before = guard.Key();
    const KeyText& c = GetParam();
    EXPECT_EQ(ContentEnvelope::ParseKeyHex(c.hex).has_value(), c.valid);
    // This changes the reader's key but not the guard's copy. An accepted row must therefore seal
    // with the parsed key, and a refused one with the key from before.
    EXPECT_EQ(ContentEnvelope::SetKeyHex(c.hex), c.valid);
    // A refused text leaves the key that was set: what it sealed still opens.
    const auto sealed = ContentEnvelope::Seal(
        Plain, Song1, c.valid ? *ContentEnvelope::ParseKeyHex(c.hex) : before, guard.Signer());
    std::string error;
    EXPECT_TRUE(ContentEnvelope::Open(sealed, error)) << error;
}

TEST_P(KeyTexts, OnlySixtyFourHexDigitsMakeAPublicKey) {
    test::ContentKeyGuard guard;
    const KeyText& c = GetParam();
    EXPECT_EQ(ContentEnvelope::ParsePublicKeyHex(c.hex).has_value(), c.valid);
    EXPECT_EQ(ContentEnvelope::SetPublicKeyHex(c.hex), c.valid);
    // A refused text leaves the publisher's key in place: its songs still open.
    std::string error;
    // The guard signs with its own signer throughout. An accepted text has replaced the matching
    // public key, so the song no longer opens, hence the negation.
    EXPECT_EQ(ContentEnvelope::Open(guard.Seal(Plain), error).has_value(), !c.valid) << error;
}

const std::string Hex64 = "9365820fc0d0eb4f272bfc70abf89acc7c225309407cfd3b1f26763984eb9220";

// Both tests run on each row. Upper case is accepted; 63 and 65 digits are not. The "g" row and
// the row with a space are 64 characters long, so they fail on content, not on length.
INSTANTIATE_TEST_SUITE_P(
    Settings, KeyTexts,
    testing::Values(KeyText{Hex64, true},
                    KeyText{"9365820FC0D0EB4F272BFC70ABF89ACC7C225309407CFD3B1F"
                            "26763984EB9220",
                            true},
                    KeyText{Hex64.substr(1), false}, KeyText{Hex64 + "0", false},
                    KeyText{"g365820fc0d0eb4f272bfc70abf89acc7c225309407cfd3b1f26763984eb9220",
                            false},
                    KeyText{Hex64.substr(0, 62) + " 0", false}, KeyText{"", false}));

TEST(ContentEnvelope, HexAndPublicKeyOfTheSigningKeyRoundTrip) {
    test::ContentKeyGuard guard;
    const ContentEnvelope::PublicKey publicKey = ContentEnvelope::PublicKeyOf(guard.Signer());
    const std::string hex = ContentEnvelope::Hex(publicKey);
    EXPECT_EQ(hex.size(), 64u);
    EXPECT_EQ(ContentEnvelope::ParsePublicKeyHex(hex), publicKey);
    // A leading zero byte keeps both its digits, and letters come out in lower case.
    EXPECT_EQ(ContentEnvelope::Hex(std::vector<std::uint8_t>{0x00, 0x9f, 0xa0}), "009fa0");
}

}  // namespace
}  // namespace vt
