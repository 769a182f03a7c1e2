// The loader reads only songs its publisher signed: each way a forged or spoilt song file fails
// is refused before the MIDI reader sees it, with a log line of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/StreamingAssetLoaderFixture.h"

namespace vt {
namespace {

using test::ContentKeyGuard;

struct Spoilt {
    const char* name;
    std::vector<std::uint8_t> (*make)(const ContentKeyGuard&, const std::vector<std::uint8_t>&);
    const char* reason;
};

std::vector<std::uint8_t> FlipFromEnd(std::vector<std::uint8_t> sealed, std::size_t back) {
    sealed[sealed.size() - back] ^= 0x01;
    return sealed;
}

const Spoilt SpoiltSongs[] = {
    {"SignedWithAnotherKey",
     [](const ContentKeyGuard& key, const std::vector<std::uint8_t>& chart) {
         ContentEnvelope::PublicKey publicKey{};
         ContentEnvelope::SigningKey forger{};
         crypto_sign_keypair(publicKey.data(), forger.data());
         return ContentEnvelope::Seal(chart, key.Key(), forger);
     },
     "song is signed with another key"},
    {"SignatureCut",
     [](const ContentKeyGuard& key, const std::vector<std::uint8_t>& chart) {
         auto sealed = key.Seal(chart);
         sealed.resize(sealed.size() - ContentEnvelope::SignatureSize / 2);
         return sealed;
     },
     "song content file is truncated (32 bytes missing): its signature is cut"},
    {"BitFlippedInCiphertext",
     [](const ContentKeyGuard& key, const std::vector<std::uint8_t>& chart) {
         return FlipFromEnd(key.Seal(chart), ContentEnvelope::SignatureSize + 40);
     },
     "song signature does not verify: the file is damaged or forged"},
    {"BitFlippedInSignature",
     [](const ContentKeyGuard& key, const std::vector<std::uint8_t>& chart) {
         return FlipFromEnd(key.Seal(chart), 1);
     },
     "song signature does not verify: the file is damaged or forged"},
};

class SignedSongTest : public test::StreamingAssetLoaderFixture,
                       public testing::WithParamInterface<Spoilt> {
protected:
    NoteList Load(const std::vector<std::uint8_t>& file) {
        test::WriteBytes(assets.File("Audios/song1.bin"), file);
        test::LoadAnswer answer;
        LoadContent("song1.bin", answer);
        Wait(answer);
        return answer.notes;
    }
};

TEST_F(SignedSongTest, ASongSignedWithThePublishersKeyLoads) {
    const NoteList notes = Load(key.Seal(Chart()));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->size(), 3u);
    EXPECT_EQ(log.CountContaining("could not be loaded"), 0);
}

TEST_P(SignedSongTest, IsRefusedWithItsOwnLogLine) {
    EXPECT_FALSE(Load(GetParam().make(key, Chart())));
    EXPECT_EQ(log.CountContaining("StreamingAssetLoader: song1.bin could not be loaded: " +
                                  std::string(GetParam().reason)),
              1)
        << testing::PrintToString(log.Texts());
}

INSTANTIATE_TEST_SUITE_P(Files, SignedSongTest, testing::ValuesIn(SpoiltSongs),
                         [](const testing::TestParamInfo<Spoilt>& info) {
                             return std::string(info.param.name);
                         });

// A file of version 1, the layout from before songs were signed, opens no more.
TEST_F(SignedSongTest, AnUnsignedSongIsRefused) {
    std::vector<std::uint8_t> sealed = key.Seal(Chart());
    sealed[4] = ContentEnvelope::UnsignedVersion;
    EXPECT_FALSE(Load(sealed));
    EXPECT_EQ(log.CountContaining("could not be loaded: unsigned song"), 1)
        << testing::PrintToString(log.Texts());
}

// The songs the game makes from the player's own files are signed with the player's key, and
// only a file in their folder is read with it: there the publisher's signature does not count,
// and anywhere else the player's does not, also for an address that climbs out of the folder.
TEST_F(SignedSongTest, ThePlayersKeyOpensOnlyTheSongsInTheirOwnFolder) {
    ContentEnvelope::PublicKey ownPublic{};
    ContentEnvelope::SigningKey ownSigner{};
    crypto_sign_keypair(ownPublic.data(), ownSigner.data());
    const std::string own = dataDir.File("own");
    const std::string elsewhere = dataDir.File("elsewhere");
    std::filesystem::create_directories(own);
    std::filesystem::create_directories(elsewhere);
    Loader().SetOwnSongs(own, ownPublic);
    const std::vector<std::uint8_t> players = ContentEnvelope::Seal(Chart(), key.Key(), ownSigner);
    test::WriteBytes(own + "/mine.bin", players);
    test::WriteBytes(own + "/publishers.bin", key.Seal(Chart()));
    test::WriteBytes(elsewhere + "/mine.bin", players);
    const auto load = [&](const std::string& path) {
        test::LoadAnswer answer;
        LoadContent("file://" + path, answer);
        Wait(answer);
        return answer.notes != nullptr;
    };
    EXPECT_TRUE(load(own + "/mine.bin")) << Loader().lastFailure().reason;
    EXPECT_FALSE(load(own + "/publishers.bin"));
    EXPECT_FALSE(load(elsewhere + "/mine.bin"));
    EXPECT_FALSE(load(own + "/../elsewhere/mine.bin"));
    EXPECT_EQ(log.CountContaining("could not be loaded: song is signed with another key"), 3)
        << testing::PrintToString(log.Texts());
}

}  // namespace
}  // namespace vt
