#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "content/ContentLimits.h"
#include "content/StreamingAssetLoaderFixture.h"
#include "platform/net/SilentServer.h"

// The game refuses the songs the content tool refuses: a content file over the tool's size
// limit, a chart of fewer than two notes, a song longer than an hour, and a chart that runs on
// after its audio has ended. Each is a failed load called damaged, with its reason in the log.

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::LoadAnswer;

// A chart of Easy notes at these seconds (120 beats a minute: 960 ticks a second).
std::vector<uint8_t> ChartAt(const std::vector<double>& seconds) {
    test::MidiBytes midi(1, 480);
    midi.Track().Tempo(0, 500000).End();
    midi.Track().Name(0, std::string(ContentNoteGenerator::ChartTrackName));
    const int easy = ContentNoteGenerator::lowestNotes[1];
    uint32_t tick = 0;
    for (size_t i = 0; i < seconds.size(); ++i) {
        const auto at = static_cast<uint32_t>(std::llround(seconds[i] * 960));
        midi.NoteOn(at - tick, 15, easy + static_cast<int>(i % 12));
        tick = at;
    }
    midi.End();
    return midi.Bytes();
}

struct RefusalCase {
    const char* name;
    std::vector<double> notes;           // empty: a file one byte over the size limit
    std::optional<double> audioSeconds;  // the audio's length, as the session passes it
    const char* refusal;                 // in the log's reason; null: the song loads
};

class ContentRefusals : public test::StreamingAssetLoaderFixture,
                        public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ContentRefusals, AreDamagedLoadsWithTheirReason) {
    const RefusalCase& c = GetParam();
    const std::string file = assets.File("Audios/case.bin");
    if (c.notes.empty()) {
        // Sparse: the size is all that is looked at.
        std::ofstream(file, std::ios::binary).put('\0');
        fs::resize_file(file, ContentLimits::MaxFileBytes + 1);
    } else {
        test::WriteBytes(file, key.Seal(ChartAt(c.notes)));
    }
    LoadAnswer answer;
    LoadContent("case.bin", answer, Difficulty::Easy, c.audioSeconds);
    Wait(answer);
    if (!c.refusal) {
        ASSERT_TRUE(answer.notes) << Loader().lastFailure().reason;
        EXPECT_EQ(answer.notes->size(), c.notes.size());
        EXPECT_EQ(log.CountContaining("could not be loaded"), 0);
        return;
    }
    EXPECT_FALSE(answer.notes);
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Damaged);
    EXPECT_NE(Loader().lastFailure().reason.find(c.refusal), std::string::npos)
        << Loader().lastFailure().reason;
    EXPECT_EQ(log.CountContaining(std::string("case.bin could not be loaded: ")), 1);
    EXPECT_EQ(log.CountContaining(c.refusal), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, ContentRefusals,
    ::testing::Values(
        RefusalCase{"OverTheSizeLimit", {}, std::nullopt, "larger than the limit of 67108864"},
        RefusalCase{"OneNote", {1.0}, std::nullopt, "a song needs at least two"},
        RefusalCase{"TwoNotesTenHoursApart", {1.0, 36001.0}, std::nullopt, "at most an hour"},
        RefusalCase{"PastTheAudiosEnd",
                    {0.5, 1.0, 3.0},
                    1.5,
                    "the chart's last note comes at 3.0 s, after the audio ends at 1.5 s"},
        RefusalCase{"PastTheMargin", {0.5, 2.6}, 1.5, "after the audio ends"},
        // A last note may sit a little after the last sample.
        RefusalCase{"WithinTheMargin", {0.5, 2.4}, 1.5, nullptr},
        RefusalCase{"WithoutAnAudioLength", {0.5, 3.0}, std::nullopt, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A content file from the cache that its audio refuses goes, so that the next load asks again.
TEST_F(ContentRefusals, ACachedChartPastItsAudioIsRemoved) {
    const std::string url = test::SilentServer::RefusedUrl("/songs/song1.bin");
    ASSERT_TRUE(Loader().cache().Write("song1.bin", Content()));
    LoadAnswer answer;
    LoadContent(url, answer, Difficulty::Easy, 0.25);
    Wait(answer);
    EXPECT_FALSE(answer.notes);
    EXPECT_EQ(Loader().lastFailure().kind, LoadFailure::Kind::Damaged);
    EXPECT_FALSE(Cached("song1.bin"));
}

struct AudioCase {
    double seconds;
    bool refused;
};

class AudioLengths : public ::testing::TestWithParam<AudioCase> {};

// The decoder refuses long audio already; the limit holds whatever the decoder's own.
TEST_P(AudioLengths, OverAnHourAreRefused) {
    const std::optional<std::string> refusal = ContentLimits::CheckAudio(GetParam().seconds);
    EXPECT_EQ(refusal.has_value(), GetParam().refused);
    if (refusal) {
        EXPECT_NE(refusal->find("at most an hour"), std::string::npos) << *refusal;
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, AudioLengths,
                         ::testing::Values(AudioCase{180, false}, AudioCase{3600, false},
                                           AudioCase{3600.5, true}, AudioCase{36000, true},
                                           AudioCase{std::numeric_limits<double>::quiet_NaN(),
                                                     true}));

}  // namespace
}  // namespace vt
