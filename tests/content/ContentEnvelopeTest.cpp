#include "content/ContentEnvelope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentKeyGuard.h"

namespace vt {
namespace {

const std::vector<std::uint8_t> Plain{'M', 'T',  'h', 'd', 0,   0,   0,   6,   0,   0,   0,  1,
                                      1,   0xE0, 'a', 'n', 'y', ' ', 'b', 'y', 't', 'e', 's'};

ContentEnvelope::Key OtherKey(const ContentEnvelope::Key& key) {
    ContentEnvelope::Key other = key;
    other[7] ^= 0x01;
    return other;
}

TEST(ContentEnvelope, OpensWhatItSealed) {
    test::ContentKeyGuard key;
    const std::vector<std::uint8_t> sealed = ContentEnvelope::Seal(Plain, key.Key());
    EXPECT_EQ(sealed.size(), Plain.size() + ContentEnvelope::HeaderSize + ContentEnvelope::TagSize);
    EXPECT_TRUE(ContentEnvelope::LooksSealed(sealed));
    std::string error;
    const auto opened = ContentEnvelope::Open(sealed, error);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(*opened, Plain);

    // A fresh nonce every time: the same song never enciphers to the same bytes.
    EXPECT_NE(ContentEnvelope::Seal(Plain, key.Key()), sealed);
    const auto empty = ContentEnvelope::Open(ContentEnvelope::Seal({}, key.Key()), error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(ContentEnvelope, RejectsEveryFlippedBit) {
    test::ContentKeyGuard key;
    const std::vector<std::uint8_t> sealed = ContentEnvelope::Seal(Plain, key.Key());
    for (std::size_t at = 0; at < sealed.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> damaged = sealed;
            damaged[at] ^= static_cast<std::uint8_t>(1 << bit);
            std::string error;
            EXPECT_FALSE(ContentEnvelope::Open(damaged, error)) << "byte " << at << " bit " << bit;
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(ContentEnvelope, RejectsEveryTruncationAndAnExtraByte) {
    test::ContentKeyGuard key;
    std::vector<std::uint8_t> sealed = ContentEnvelope::Seal(Plain, key.Key());
    for (std::size_t length = 0; length < sealed.size(); ++length) {
        std::string error;
        EXPECT_FALSE(ContentEnvelope::Open(std::span(sealed).first(length), error)) << length;
    }
    sealed.push_back(0);
    std::string error;
    EXPECT_FALSE(ContentEnvelope::Open(sealed, error));
}

struct Refusal {
    const char* name;
    std::vector<std::uint8_t> (*make)(const ContentEnvelope::Key&);
    const char* reason;
};

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, GiveTheirReason) {
    test::ContentKeyGuard key;
    std::string error;
    EXPECT_FALSE(ContentEnvelope::Open(GetParam().make(key.Key()), error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Refusals,
    testing::Values(Refusal{"AnotherKey",
                            [](const ContentEnvelope::Key& key) {
                                return ContentEnvelope::Seal(Plain, OtherKey(key));
                            },
                            "does not open with this key"},
                    Refusal{"PlainMidi", [](const ContentEnvelope::Key&) { return Plain; },
                            "not a song content file"},
                    Refusal{"Empty",
                            [](const ContentEnvelope::Key&) { return std::vector<std::uint8_t>{}; },
                            "not a song content file"},
                    Refusal{"HeaderOnly",
                            [](const ContentEnvelope::Key& key) {
                                auto sealed = ContentEnvelope::Seal(Plain, key);
                                sealed.resize(ContentEnvelope::HeaderSize);
                                return sealed;
                            },
                            "truncated"},
                    Refusal{"LaterVersion",
                            [](const ContentEnvelope::Key& key) {
                                auto sealed = ContentEnvelope::Seal(Plain, key);
                                sealed[4] = 2;
                                return sealed;
                            },
                            "version 2"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(ContentEnvelope, WithoutAKeyNothingOpens) {
    ContentEnvelope::Key key{};
    const std::vector<std::uint8_t> sealed = ContentEnvelope::Seal(Plain, key);
    ContentEnvelope::ClearKey();
    EXPECT_FALSE(ContentEnvelope::HasKey());
    std::string error;
    EXPECT_FALSE(ContentEnvelope::Open(sealed, error));
    EXPECT_EQ(error, "no song content key is set");
    // The key given explicitly still opens it.
    EXPECT_TRUE(ContentEnvelope::Open(sealed, key, error));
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
    EXPECT_EQ(ContentEnvelope::SetKeyHex(c.hex), c.valid);
    // A refused text leaves the key that was set: what it sealed still opens.
    const auto sealed =
        ContentEnvelope::Seal(Plain, c.valid ? *ContentEnvelope::ParseKeyHex(c.hex) : before);
    std::string error;
    EXPECT_TRUE(ContentEnvelope::Open(sealed, error)) << error;
}

const std::string Hex64 = "9365820fc0d0eb4f272bfc70abf89acc7c225309407cfd3b1f26763984eb9220";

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

}  // namespace
}  // namespace vt
