/*
 * Runs the content tool inside the test process, in a temporary folder with its own settings,
 * song, audio and signing key, and judges it by its exit code, the text on its two streams and the
 * files it leaves. A song goes through chart and then pack, since pack refuses one without a
 * chart, and the packed file is then unpacked or inspected. Run puts the folder's settings and key
 * before the test's arguments, so a test overrides them by naming its own. The streams hold just
 * the last run, so they are read before the tool runs again.
 */
#include "tools/ContentTool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/ContentEnvelope.h"
#include "tools/ChartMaker.h"
#include "tools/SigningKeyFile.h"
#include "tools/SongFiles.h"

namespace vt {
namespace {

const std::string KeyHex = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

std::string PublicKeyHex(const std::string& keyFile) {
    std::string error;
    const auto signer = SigningKeyFile::Load(keyFile, error);
    EXPECT_TRUE(signer) << error;
    return signer ? ContentEnvelope::Hex(ContentEnvelope::PublicKeyOf(*signer)) : "";
}

// Runs the tool in a folder of its own with a settings file that holds a content key, and a
// publisher's signing key; the environment names no key.
class ContentToolTest : public testing::Test {
protected:
    void SetUp() override {
        // Copied before unsetenv, since the pointer from getenv may not outlive a change to the
        // environment.
        if (const char* named = std::getenv("VROMTUNE_SIGNING_KEY")) {
            mNamed = named;
            unsetenv("VROMTUNE_SIGNING_KEY");
        }
        Write("settings.json", "{\"contentKey\": \"" + KeyHex + "\"}");
        // Six notes 480 ticks apart, which is 0.5 s, from 0 to 2.5 s. They are far enough apart
        // for each tab to hold two at least, so the charted song can be packed.
        Write("song.mid", test::SmallSong({0, 480, 960, 1440, 1920, 2400}));
        Write("song.mp3", std::string("the song's audio"));
        std::string error;
        ASSERT_TRUE(SigningKeyFile::Create(Path("signing.key"), error)) << error;
    }
    void TearDown() override {
        // These keys belong to ContentEnvelope and not to the fixture, so they would stay set for
        // the next test in the same process.
        ContentEnvelope::ClearKey();
        ContentEnvelope::ClearPublicKey();
        if (mNamed) {
            setenv("VROMTUNE_SIGNING_KEY", mNamed->c_str(), 1);
        } else {
            unsetenv("VROMTUNE_SIGNING_KEY");
        }
    }

    std::string Path(const std::string& name) const { return dir.File(name); }

    // The assertion returns from this helper and not from the test that calls it: the failure is
    // recorded and the test body goes on.
    void Write(const std::string& name, const std::string& text) {
        std::string error;
        ASSERT_TRUE(ToolFiles::WriteText(Path(name), text, error)) << error;
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        ASSERT_TRUE(ToolFiles::Write(Path(name), bytes, error)) << error;
    }
    std::vector<std::uint8_t> Read(const std::string& name) const {
        std::string error;
        auto bytes = ToolFiles::Read(Path(name), error);
        return bytes ? *bytes : std::vector<std::uint8_t>{};
    }
    // Settings whose "contentPublicKey" is the one given.
    void WriteTrusting(const std::string& name, const std::string& publicKeyHex) {
        // The content key is the same as in settings.json, so a run with this file differs just in
        // the public key it trusts.
        Write(name, "{\"contentKey\": \"" + KeyHex + "\", \"contentPublicKey\": \"" + publicKeyHex +
                        "\"}");
    }

    // Every argument naming a file of the folder is written as "@name". The settings and the
    // signing key of the folder come first; those of the case come later and win. A pack that
    // names no song packs the song "song" with the audio song.mp3.
    int Run(std::vector<std::string> arguments, bool signingKey = true) {
        // Done before anything is put in front, while the command is still the first argument, and
        // before the loop, which turns the added "@song.mp3" into a path. A pack that gives --id
        // itself, even with an empty value, gets nothing added.
        if (!arguments.empty() && arguments[0] == "pack" &&
            std::find(arguments.begin(), arguments.end(), "--id") == arguments.end()) {
            arguments.insert(arguments.end(), {"--id", "song", "--audio", "@song.mp3"});
        }
        for (std::string& argument : arguments) {
            // "@" alone becomes the folder itself, which the InspectFolder case uses. Other
            // arguments, such as /dev/zero, pass unchanged.
            if (!argument.empty() && argument[0] == '@') {
                argument = Path(argument.substr(1));
            }
        }
        arguments.insert(arguments.begin(), {"--settings", Path("settings.json")});
        if (signingKey) {
            // Put in front of the settings, so the tool sees --signing-key, --settings, the
            // command and then the test's own options.
            arguments.insert(arguments.begin(), {"--signing-key", Path("signing.key")});
        }
        out.str({});
        err.str({});
        return ContentTool::Run(arguments, out, err);
    }

    test::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;

private:
    std::optional<std::string> mNamed;
};

TEST_F(ContentToolTest, ChartPackUnpackAndInspectAgree) {
    ASSERT_EQ(Run({"chart", "@song.mid", "@charted.mid"}), 0) << err.str();
    ASSERT_EQ(Run({"pack", "@charted.mid", "@song.bin"}), 0) << err.str();
    EXPECT_TRUE(ContentEnvelope::LooksSealed(Read("song.bin")));
    ASSERT_EQ(Run({"unpack", "@song.bin", "@back.mid"}), 0) << err.str();
    EXPECT_EQ(Read("back.mid"), Read("charted.mid"));

    ASSERT_EQ(Run({"inspect", "@charted.mid", "--json", "--tab", "Easy"}), 0) << err.str();
    const nlohmann::json fromMidi = nlohmann::json::parse(out.str());
    ASSERT_EQ(Run({"inspect", "@song.bin", "--json", "--tab", "Easy"}), 0) << err.str();
    const nlohmann::json fromBin = nlohmann::json::parse(out.str());
    EXPECT_TRUE(fromBin["sealed"].get<bool>());
    // Sealing must not change what inspect reports: the plain file and the packed one give the
    // same notes and the same tab.
    EXPECT_EQ(fromBin["notes"], fromMidi["notes"]);
    EXPECT_EQ(fromBin["tab"], fromMidi["tab"]);

    const nlohmann::json& notes = fromBin["tab"]["notes"];
    ASSERT_EQ(notes.size(), 6u);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i]["noteOrder"], i);
        // At 480 ticks and 0.5 s a beat, note i of the song is at 0.5 * i, so the sixth is at 2.5
        // s; Easy keeps the six of them.
        EXPECT_FLOAT_EQ(notes[i]["timeAppear"].get<float>(), 0.5f * i);
    }
    // The song's own note-ons: one track of music, one chart.
    const nlohmann::json& first = fromBin["notes"][0];
    EXPECT_EQ(first["track"], 0);
    EXPECT_EQ(first["note"], 60);
    EXPECT_EQ(first["velocity"], 100);
    EXPECT_EQ(first["tick"], 0);
    EXPECT_EQ(fromBin["notes"][1]["time"], 0.5);
}

TEST_F(ContentToolTest, InspectWithoutJsonSummarises) {
    ASSERT_EQ(Run({"chart", "@song.mid", "@charted.mid"}), 0) << err.str();
    ASSERT_EQ(Run({"inspect", "@charted.mid", "--tab", "Expert"}), 0) << err.str();
    // The two tracks are the song's own and the chart added to it. Six notes is one for each
    // onset, so Expert leaves none out.
    EXPECT_NE(out.str().find("2 tracks"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Expert: 6 notes"), std::string::npos) << out.str();
}

// The exit code is 2 when the command line itself is wrong (no command, an unknown option, too few
// files) and 1 when a well-formed command fails, which includes an unknown tab name. `reason` is a
// piece of the line expected on the error stream and not the whole of it.
struct Misuse {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* reason;
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class Misuses : public ContentToolTest, public testing::WithParamInterface<Misuse> {};

// Every failure is one line on the error stream, and an exit code that is not 0.
TEST_P(Misuses, FailWithOneLine) {
    // Files for the whole table are made before each case, so a row can name whichever it needs;
    // nothing.mid, none.mp3 and none.key are left out on purpose.
    Write("garbage.mid", std::string("this is not a song at all"));
    Write("bad.json", std::string("{\"contentKey\": 12"));
    Write("nokey.json", std::string("{\"other\": \"x\"}"));
    Write("shortkey.json", std::string("{\"contentKey\": \"abc\"}"));
    WriteTrusting("shortpublic.json", "abc");
    // The right length and valid digits, so the setting passes the format check and fails on whose
    // key it is.
    WriteTrusting("another.json", std::string(64, 'a'));
    Write("garbage.key", std::string("not a key\n"));
    // Readable by its owner alone, so that the refusal is for what the file holds and not for its
    // mode.
    std::filesystem::permissions(Path("garbage.key"), std::filesystem::perms::owner_read);
    Write("shared.key", Read("signing.key"));
    std::filesystem::permissions(Path("shared.key"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
    // Two notes a quarter second apart: too close for two SupperEasy notes.
    std::string error;
    const auto thin = ChartMaker::ChartMidi(test::SmallSong({0, 240}), error);
    ASSERT_TRUE(thin) << error;
    Write("thin.mid", *thin);
    ASSERT_EQ(Run({"chart", "@song.mid", "@charted.mid"}), 0);
    ASSERT_EQ(Run({"pack", "@charted.mid", "@song.bin"}), 0);
    std::vector<std::uint8_t> damaged = Read("song.bin");
    damaged[damaged.size() / 2] ^= 0x04;
    Write("damaged.bin", damaged);
    std::vector<std::uint8_t> cut = Read("song.bin");
    // Three bytes off the end leave the signature incomplete, which has a reason of its own, apart
    // from that of a whole signature that does not verify.
    cut.resize(cut.size() - 3);
    Write("cut.bin", cut);

    // Run empties the error stream first, so the line holds nothing from the runs that prepared
    // the files.
    EXPECT_EQ(Run(GetParam().arguments), GetParam().exitCode);
    const std::string line = err.str();
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    ASSERT_FALSE(line.empty());
    // The first newline has to be the last character. An empty text is ruled out above, since
    // size() - 1 would wrap.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(line.rfind("vromtune-content: ", 0), 0u) << line;
}

// Some rows also pin down how the tool works. NoKeySetting packs an uncharted song and expects the
// complaint about the key, so the settings are checked before the chart. In TooFewFiles, Run adds
// --id and --audio with their values, yet the tool counts one file name. A row's --settings or
// --signing-key follows the one from Run and replaces it.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Misuses,
    testing::Values(
        Misuse{"NoCommand", {}, 2, "usage"},
        Misuse{"UnknownCommand", {"play", "@song.mid"}, 2, "unknown command play"},
        Misuse{"UnknownOption", {"inspect", "@song.mid", "--loud"}, 2, "unknown option --loud"},
        Misuse{"TooFewFiles", {"pack", "@song.mid"}, 2, "takes 2 file names, got 1"},
        Misuse{"OptionWithoutValue", {"inspect", "@song.mid", "--tab"}, 2, "needs a value"},
        Misuse{"UnknownTab", {"inspect", "@song.mid", "--tab", "Easiest"}, 1, "unknown tab"},
        Misuse{"MissingFile", {"chart", "@nothing.mid", "@out.mid"}, 1, "cannot open"},
        Misuse{"GarbageMidi", {"chart", "@garbage.mid", "@out.mid"}, 1, "not a MIDI file"},
        Misuse{"PackGarbage", {"pack", "@garbage.mid", "@out.bin"}, 1, "not a MIDI file"},
        Misuse{"PackForNoSong",
               {"pack", "@charted.mid", "@out.bin", "--id", "", "--audio", "@song.mp3"},
               1,
               "pack needs --id ID (the song's id in the catalogue) and --audio FILE"},
        Misuse{"PackWithoutItsAudio",
               {"pack", "@charted.mid", "@out.bin", "--id", "song", "--audio", "@none.mp3"},
               1,
               "cannot open"},
        Misuse{"PackUncharted",
               {"pack", "@song.mid", "@out.bin"},
               1,
               "no note chart (the game would refuse it)"},
        Misuse{"PackThinTab",
               {"pack", "@thin.mid", "@out.bin"},
               1,
               "the SupperEasy chart has 1 notes; a song needs at least two"},
        Misuse{"DamagedBin", {"unpack", "@damaged.bin", "@out.mid"}, 1, "does not verify"},
        Misuse{"CutBin", {"inspect", "@cut.bin", "--json"}, 1, "its signature is cut"},
        Misuse{"InspectFolder", {"inspect", "@"}, 1, "is a folder, not a regular file"},
        Misuse{"ChartDevice",
               {"chart", "/dev/zero", "@out.mid"},
               1,
               "/dev/zero is a character device, not a regular file"},
        Misuse{"MissingSigningKey",
               {"pack", "@charted.mid", "@out.bin", "--signing-key", "@none.key"},
               1,
               "cannot open"},
        Misuse{"NotASigningKey",
               {"pack", "@charted.mid", "@out.bin", "--signing-key", "@garbage.key"},
               1,
               "is not a signing key"},
        Misuse{"SigningKeyOthersMayRead",
               {"pack", "@charted.mid", "@out.bin", "--signing-key", "@shared.key"},
               1,
               "(mode 0644): chmod 600 it"},
        Misuse{"SettingsTrustAnotherKey",
               {"pack", "@charted.mid", "@out.bin", "--settings", "@another.json"},
               1,
               "trusts the public key aaaa"},
        Misuse{"ShortPublicKey",
               {"unpack", "@song.bin", "@out.mid", "--settings", "@shortpublic.json"},
               1,
               "\"contentPublicKey\" must be 64 hexadecimal digits"},
        Misuse{"KeygenOverAKey", {"keygen", "@signing.key"}, 1, "exists already"},
        Misuse{"UnchartedTab", {"inspect", "@song.mid", "--tab", "Easy"}, 1, "no note chart"},
        Misuse{"BadSettings",
               {"unpack", "@song.bin", "@out.mid", "--settings", "@bad.json"},
               1,
               "not a JSON object"},
        Misuse{"NoKeySetting",
               {"pack", "@song.mid", "@out.bin", "--settings", "@nokey.json"},
               1,
               "no text member \"contentKey\""},
        Misuse{"ShortKey",
               {"pack", "@song.mid", "@out.bin", "--settings", "@shortkey.json"},
               1,
               "64 hexadecimal digits"}),
    [](const testing::TestParamInfo<Misuse>& info) { return std::string(info.param.name); });

TEST_F(ContentToolTest, AnotherKeyCannotOpenTheSong) {
    ASSERT_EQ(Run({"chart", "@song.mid", "@charted.mid"}), 0) << err.str();
    ASSERT_EQ(Run({"pack", "@charted.mid", "@song.bin"}), 0) << err.str();
    std::string other = KeyHex;
    // Still 64 valid digits, with the first changed from 0 to f, so the settings are accepted and
    // the song fails to open. The signing key stays the same, which rules the signature out as the
    // cause.
    other[0] = 'f';
    Write("settings.json", "{\"contentKey\": \"" + other + "\"}");
    EXPECT_EQ(Run({"unpack", "@song.bin", "@out.mid"}), 1);
    EXPECT_NE(err.str().find("does not open with this key"), std::string::npos) << err.str();
}

// The signature is checked with the settings' public key when they have one, as the game checks
// it, and with the named signing key's own otherwise.
TEST_F(ContentToolTest, TheSignatureIsCheckedWithTheSettingsPublicKey) {
    ASSERT_EQ(Run({"chart", "@song.mid", "@charted.mid"}), 0) << err.str();
    ASSERT_EQ(Run({"pack", "@charted.mid", "@song.bin"}), 0) << err.str();
    std::string error;
    ASSERT_TRUE(SigningKeyFile::Create(Path("other.key"), error)) << error;

    WriteTrusting("trusts-other.json", PublicKeyHex(Path("other.key")));
    // Run also names signing.key, the key the song was signed with, yet the settings' public key
    // decides and the song is refused.
    EXPECT_EQ(Run({"unpack", "@song.bin", "@out.mid", "--settings", "@trusts-other.json"}), 1);
    EXPECT_NE(err.str().find("signed with another key"), std::string::npos) << err.str();
    // Here the settings hold no public key, so the check falls to the signing key named last,
    // other.key.
    EXPECT_EQ(Run({"unpack", "@song.bin", "@out.mid", "--signing-key", "@other.key"}), 1);
    EXPECT_NE(err.str().find("signed with another key"), std::string::npos) << err.str();

    WriteTrusting("trusts-ours.json", PublicKeyHex(Path("signing.key")));
    // The false leaves --signing-key out: the settings' public key is enough to unpack. With
    // neither of them, as in the last run below, the tool refuses.
    EXPECT_EQ(Run({"unpack", "@song.bin", "@out.mid", "--settings", "@trusts-ours.json"}, false), 0)
        << err.str();
    EXPECT_EQ(Read("out.mid"), Read("charted.mid"));
    EXPECT_EQ(Run({"unpack", "@song.bin", "@out.mid"}, false), 1);
    EXPECT_NE(err.str().find("nothing to check the signature with"), std::string::npos)
        << err.str();
}

TEST_F(ContentToolTest, TheEnvironmentNamesTheSigningKey) {
    ASSERT_EQ(Run({"chart", "@song.mid", "@charted.mid"}), 0) << err.str();
    // SetUp removed the variable and Run names no key, so pack has nothing to sign with.
    EXPECT_EQ(Run({"pack", "@charted.mid", "@song.bin"}, false), 1);
    EXPECT_NE(err.str().find("no signing key"), std::string::npos) << err.str();

    std::string error;
    ASSERT_TRUE(SigningKeyFile::Create(Path("publisher.key"), error)) << error;
    setenv("VROMTUNE_SIGNING_KEY", Path("publisher.key").c_str(), 1);
    ASSERT_EQ(Run({"pack", "@charted.mid", "@song.bin"}, false), 0) << err.str();
    ASSERT_EQ(Run({"public-key"}, false), 0) << err.str();
    EXPECT_EQ(out.str(), PublicKeyHex(Path("publisher.key")) + "\n");
    EXPECT_EQ(Run({"unpack", "@song.bin", "@out.mid"}, false), 0) << err.str();
    // --signing-key wins over the environment.
    EXPECT_EQ(Run({"unpack", "@song.bin", "@out.mid"}), 1);
    EXPECT_NE(err.str().find("signed with another key"), std::string::npos) << err.str();
}

TEST_F(ContentToolTest, KeygenMakesAKeyOnlyItsOwnerReadsAndNamesItsPublicKey) {
    ASSERT_EQ(Run({"keygen", "@keys/new.key"}, false), 0) << err.str();
    const auto mode = std::filesystem::status(Path("keys/new.key")).permissions();
    EXPECT_EQ(mode, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string publicKey = PublicKeyHex(Path("keys/new.key"));
    EXPECT_NE(out.str().find("\"contentPublicKey\": \"" + publicKey + "\""), std::string::npos)
        << out.str();
    const std::vector<std::uint8_t> key = Read("keys/new.key");
    EXPECT_EQ(key.size(), 65u);

    EXPECT_EQ(Run({"keygen", "@keys/new.key"}, false), 1);
    // A key written over would be lost, and with it the means to sign for its public key, so the
    // refusal must leave the bytes as they were.
    EXPECT_EQ(Read("keys/new.key"), key);
    // Only the key file is left in the folder: nothing half-written beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("keys")),
                            std::filesystem::directory_iterator()),
              1);
}

// The build's own key: made the first time none is named, kept, and used from then on.
TEST_F(ContentToolTest, AFallbackKeyIsMadeOnceWhenNoKeyIsNamed) {
    ASSERT_EQ(Run({"chart", "@song.mid", "@charted.mid"}), 0) << err.str();
    ASSERT_EQ(
        Run({"pack", "@charted.mid", "@one.bin", "--fallback-signing-key", "@own.key"}, false), 0)
        << err.str();
    const std::vector<std::uint8_t> key = Read("own.key");
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(std::filesystem::status(Path("own.key")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_EQ(
        Run({"pack", "@charted.mid", "@two.bin", "--fallback-signing-key", "@own.key"}, false), 0)
        << err.str();
    // The second pack must reuse the first key: a fresh one would leave the two songs signed with
    // different keys, and the loop below opens both with own.key.
    EXPECT_EQ(Read("own.key"), key);
    for (const char* song : {"@one.bin", "@two.bin"}) {
        EXPECT_EQ(Run({"unpack", song, "@out.mid", "--signing-key", "@own.key"}, false), 0)
            << err.str();
    }
    // A key that is named wins: the fallback is neither made nor used.
    ASSERT_EQ(Run({"pack", "@charted.mid", "@three.bin", "--fallback-signing-key", "@unused.key"}),
              0)
        << err.str();
    EXPECT_FALSE(std::filesystem::exists(Path("unused.key")));
    EXPECT_EQ(Run({"unpack", "@three.bin", "@out.mid"}), 0) << err.str();
}

// A named pipe would hold the tool until something wrote to it: it is refused unopened.
TEST_F(ContentToolTest, InspectRefusesANamedPipeWithoutWaitingOnIt) {
    ASSERT_EQ(::mkfifo(Path("pipe.mid").c_str(), 0600), 0);
    // The tool runs in another thread so that this one can give up waiting. That thread writes out
    // and err, so they are read after get() has returned.
    auto inspect = std::async(std::launch::async, [this] { return Run({"inspect", "@pipe.mid"}); });
    // A watchdog, not a measurement: a tool stuck opening the pipe is let go, and fails.
    if (inspect.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // Opening the writing end releases a reader stuck in open. O_NONBLOCK makes this call fail
        // at once when no reader is there, instead of waiting in its turn. Without the release,
        // get() would block for good.
        const int writer = ::open(Path("pipe.mid").c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            ::close(writer);
        }
        ADD_FAILURE() << "inspect waited on the named pipe";
    }
    EXPECT_EQ(inspect.get(), 1);
    EXPECT_NE(err.str().find("pipe.mid is a named pipe, not a regular file"), std::string::npos)
        << err.str();
}

}  // namespace
}  // namespace vt
