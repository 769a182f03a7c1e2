// The loader reads only songs its publisher signed: each way a forged or spoilt song file fails
// is refused before the MIDI reader sees it, with a log line of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/StreamingAssetLoaderFixture.h"
#include "platform/audio/AudioDecoder.h"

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
         return ContentEnvelope::Seal(chart, key.Song("song1"), key.Key(), forger);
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
// only a file the game lists as one of them, in their folder, is read with it: there the
// publisher's signature does not count, and anywhere else the player's does not.
class OwnSongTest : public test::StreamingAssetLoaderFixture {
protected:
    OwnSongTest() {
        crypto_sign_keypair(ownPublic.data(), ownSigner.data());
        std::filesystem::create_directories(own);
        std::filesystem::create_directories(elsewhere);
        Loader().SetOwnSongs(own, ownPublic);
        Loader().IsOwnSong = [this](const std::string& url) { return listed.contains(url); };
    }
    std::vector<std::uint8_t> Players(const std::string& id) const {
        return ContentEnvelope::Seal(Chart(), Bound(id), key.Key(), ownSigner);
    }
    bool Load(const std::string& url, const std::string& id) {
        test::LoadAnswer answer;
        LoadContent(url, answer, Difficulty::Easy, std::nullopt, id);
        Wait(answer);
        return answer.notes != nullptr;
    }

    ContentEnvelope::PublicKey ownPublic{};
    ContentEnvelope::SigningKey ownSigner{};
    const std::string own = dataDir.File("cache/own");
    const std::string elsewhere = dataDir.File("elsewhere");
    std::set<std::string> listed;
};

TEST_F(OwnSongTest, ThePlayersKeyOpensOnlyTheSongsTheGameListsInTheirFolder) {
    test::WriteBytes(own + "/mine.bin", Players("own:mine.mid"));
    test::WriteBytes(own + "/publishers.bin", key.Seal(Chart(), Bound("own:publishers.mid")));
    test::WriteBytes(elsewhere + "/mine.bin", Players("own:mine.mid"));
    for (const std::string& path : {own + "/mine.bin", own + "/publishers.bin",
                                    elsewhere + "/mine.bin", own + "/../elsewhere/mine.bin"})
        listed.insert("file://" + path);
    EXPECT_TRUE(Load("file://" + own + "/mine.bin", "own:mine.mid"))
        << Loader().lastFailure().reason;
    EXPECT_FALSE(Load("file://" + own + "/publishers.bin", "own:publishers.mid"));
    EXPECT_FALSE(Load("file://" + elsewhere + "/mine.bin", "own:mine.mid"));
    EXPECT_FALSE(Load("file://" + own + "/../elsewhere/mine.bin", "own:mine.mid"));
    EXPECT_EQ(log.CountContaining("could not be loaded: song is signed with another key"), 1);
    EXPECT_EQ(log.CountContaining("could not be loaded: a file: address is read only for a song "
                                  "the game made of the player's own files"),
              2)
        << testing::PrintToString(log.Texts());
}

// What a catalogue may write as a song's Path cannot reach a file of the device: neither a song
// of the player's own (by its address, or under the catalogue's id), nor any other file, nor a
// packaged path that climbs out. Each is refused, audio and content alike, with a line of its own.
struct DeviceFile {
    const char* name;
    std::string path;  // beside the own folder's, "OWN"; with the song's audio "<path>.mp3"
    bool listed;       // the game lists it as a song of the player's own
    const char* reason;
};

class CataloguePathTest : public OwnSongTest, public testing::WithParamInterface<DeviceFile> {};

TEST_P(CataloguePathTest, IsRefusedWithItsOwnLine) {
    const DeviceFile& c = GetParam();
    for (const std::string& folder : {own, elsewhere}) {
        test::WriteBytes(folder + "/own-0123.bin", Players("own:tune.mid"));
        test::WriteBytes(folder + "/own-0123.mp3", Mp3());
    }
    std::string path = c.path;
    if (const size_t at = path.find("OWN"); at != std::string::npos)
        path.replace(at, 3, own);
    if (const size_t at = path.find("ELSEWHERE"); at != std::string::npos)
        path.replace(at, 9, elsewhere);
    if (c.listed) {
        listed.insert(path + ".bin");
        listed.insert(path + ".mp3");
    }
    EXPECT_FALSE(Load(path + ".bin", "song1"));
    test::LoadAnswer audio;
    LoadAudio(path + ".mp3", audio, "song1");
    Wait(audio);
    EXPECT_FALSE(audio.clip);
    EXPECT_EQ(log.CountContaining(std::string("could not be loaded: ") + c.reason), 2)
        << testing::PrintToString(log.Texts());
    EXPECT_EQ(log.CountContaining("Mp3 decode"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CataloguePathTest,
    testing::Values(
        DeviceFile{"AnOwnSongsAddress", "file://OWN/own-0123", false,
                   "the songs made of the player's own files are found by the game, not by an "
                   "address"},
        DeviceFile{"AnOwnSongUnderTheCataloguesId", "file://OWN/own-0123", true,
                   "the song content was signed for the song \"own:tune.mid\", not for "
                   "\"song1\""},
        DeviceFile{"AFileElsewhere", "file://ELSEWHERE/own-0123", false,
                   "a file: address is read only for a song the game made of the player's own "
                   "files"},
        DeviceFile{"AFileInCapitals", "FILE://ELSEWHERE/own-0123", false,
                   "a file: address is read only for a song the game made of the player's own "
                   "files"},
        DeviceFile{"APathClimbingOut", "../../../../../../../..ELSEWHERE/own-0123", false,
                   "the path leaves the packaged assets"},
        DeviceFile{"APathFromTheRoot", "ELSEWHERE/own-0123", false,
                   "the path leaves the packaged assets"}),
    [](const testing::TestParamInfo<DeviceFile>& info) { return std::string(info.param.name); });

// A genuinely signed chart copied over another song's plays as nothing: it names its own song.
// Nor does audio that is not the one its song was signed with, whoever served it.
struct Swap {
    const char* name;
    bool audioSwapped;  // else the chart is
    const char* file;
    const char* reason;
};

class SwappedFileTest : public test::StreamingAssetLoaderFixture,
                        public testing::WithParamInterface<Swap> {};

TEST_P(SwappedFileTest, IsRefusedWithItsOwnLineAtEveryLoad) {
    const Swap& c = GetParam();
    test::WriteBytes(assets.File("Audios/song2.mp3"),
                     test::EncodeMp3(test::SineTone(660, 0.3, 44100, 1), 44100, 1));
    test::WriteBytes(
        assets.File("Audios/song2.bin"),
        key.Seal(Chart(),
                 ContentKeyGuard::Song("song2", test::ReadBytes(assets.File("Audios/song2.mp3")))));
    if (c.audioSwapped) {
        std::filesystem::copy_file(assets.File("Audios/song2.mp3"), assets.File("Audios/song1.mp3"),
                                   std::filesystem::copy_options::overwrite_existing);
    } else {
        std::filesystem::copy_file(assets.File("Audios/song2.bin"), assets.File("Audios/song1.bin"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    test::LoadAnswer audio, content;
    LoadAudio("song1.mp3", audio, "song1");
    Wait(audio);
    EXPECT_FALSE(audio.clip);
    LoadContent("song1.bin", content, Difficulty::Easy, std::nullopt, "song1");
    Wait(content);
    EXPECT_EQ(content.notes == nullptr, !c.audioSwapped);
    const std::string line = std::string(c.file) + " could not be loaded: " + c.reason;
    EXPECT_EQ(log.CountContaining(line), c.audioSwapped ? 1 : 2)
        << line << testing::PrintToString(log.Texts());
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Damaged);
    EXPECT_EQ(engine->Service<AudioDecoder>().decodes(), 0);  // refused before it was decoded
}

INSTANTIATE_TEST_SUITE_P(
    Files, SwappedFileTest,
    testing::Values(Swap{"AChartCopiedOverAnotherSongs", false, "song1.bin",
                         "the song content was signed for the song \"song2\", not for "
                         "\"song1\""},
                    Swap{"AnotherAudioUnderASignedChart", true, "song1.mp3",
                         "the audio is not the one the song content was signed with"}),
    [](const testing::TestParamInfo<Swap>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vt
