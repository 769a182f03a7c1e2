#include "tools/SongRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/audio/Mp3Decoder.h"
#include "support/TempDir.h"
#include "tools/ChartMaker.h"
#include "tools/ContentTool.h"
#include "tools/MidiSynthesizer.h"
#include "tools/SongFiles.h"

namespace vt {
namespace {

constexpr int Rate = SongRenderer::SampleRate;

bool HaveSoundFont() {
    return std::filesystem::exists(SongRenderer::Options().soundFont);
}

// The decoded song: interleaved stereo floats of full scale 1.
std::vector<float> Decoded(const std::filesystem::path& mp3) {
    std::string error;
    const auto bytes = ToolFiles::Read(mp3, error);
    const auto clip = bytes ? Mp3Decoder::Decode(*bytes, "rendered") : nullptr;
    if (!clip || clip->channels() != 2 || clip->frequency() != Rate) {
        return {};
    }
    std::vector<float> samples(clip->data()->whole()->begin(), clip->data()->whole()->end());
    for (float& sample : samples) {
        sample /= 32768.0f;
    }
    return samples;
}

// Where the sound of a note starts: the first frame near the note that rises over what still
// rings of the notes before by an eighth of the way to the note's loudest frame.
double HeardAt(const std::vector<float>& stereo, double noteSeconds) {
    const std::size_t frames = stereo.size() / 2;
    const auto frameAt = [&](double seconds) {
        return std::min(frames, static_cast<std::size_t>(std::max(0.0, seconds) * Rate));
    };
    const auto loudest = [&](std::size_t from, std::size_t to) {
        float level = 0;
        for (std::size_t i = from; i < to; ++i) {
            level = std::max(level, std::abs(stereo[2 * i] + stereo[2 * i + 1]));
        }
        return level;
    };
    const float before = loudest(frameAt(noteSeconds - 0.015), frameAt(noteSeconds - 0.004));
    const std::size_t from = frameAt(noteSeconds - 0.004);
    const std::size_t to = frameAt(noteSeconds + 0.05);
    const float threshold = before + (loudest(from, to) - before) / 8;
    for (std::size_t i = from; i < to; ++i) {
        if (std::abs(stereo[2 * i] + stereo[2 * i + 1]) >= threshold) {
            return static_cast<double>(i) / Rate;
        }
    }
    return -1;
}

// A cowbell on the drum channel on every eighth, under a tempo that changes every tenth of a
// beat, 400 times in all (a performance's tempo map is like that). The note times are summed
// here from the tempos, apart from the game's reader.
struct RubatoSong {
    std::vector<std::uint8_t> midi;
    std::vector<double> noteSeconds;
};

RubatoSong Rubato() {
    constexpr int Division = 480;
    constexpr int TicksPerChange = 48;
    constexpr int Changes = 400;
    constexpr int TicksPerNote = 240;
    MidiTrackWriter track;
    RubatoSong song;
    double seconds = 0;
    for (int change = 0; change < Changes; ++change) {
        // From 80 to 150 beats a minute, in no round steps.
        const std::uint32_t tempo = 400000 + static_cast<std::uint32_t>(change * 7919 % 350000);
        const std::uint64_t tick = std::uint64_t{TicksPerChange} * change;
        const char bytes[3] = {static_cast<char>(tempo >> 16), static_cast<char>(tempo >> 8),
                               static_cast<char>(tempo)};
        track.Meta(tick, 0x51, std::string_view(bytes, 3));
        if (tick % TicksPerNote == 0) {
            track.NoteOn(tick, 9, 56, 120);
            track.NoteOff(tick + 24, 9, 56);
            song.noteSeconds.push_back(seconds);
        }
        seconds += TicksPerChange * (tempo / 1e6) / Division;
    }
    MidiChunks chunks;
    chunks.format = 0;
    chunks.division = Division;
    chunks.AddTrack(track.Finish(std::uint64_t{TicksPerChange} * Changes));
    song.midi = chunks.Join();
    return song;
}

TEST(SongRenderer, EveryNoteSoundsOnItsTimeThroughHundredsOfTempoChanges) {
    if (!HaveSoundFont()) {
        GTEST_SKIP() << "no sound font";
    }
    const RubatoSong song = Rubato();
    test::TempDir dir;
    std::string error;
    const auto rendering =
        SongRenderer::Render(song.midi, dir.path() / "rubato.mp3", SongRenderer::Options(), error);
    ASSERT_TRUE(rendering) << error;
    const std::vector<float> heard = Decoded(dir.path() / "rubato.mp3");
    ASSERT_GT(heard.size() / 2, song.noteSeconds.back() * Rate);
    // Every note, the first stretch of the song to the last: a player that drifts at each tempo
    // change is off by tens of milliseconds at the end.
    for (std::size_t i = 0; i < song.noteSeconds.size(); ++i) {
        const double note = song.noteSeconds[i];
        EXPECT_NEAR(HeardAt(heard, note), note, 0.002) << "note " << i << " at " << note << " s";
    }
}

// What the synthesiser makes of a note on the first channel, after the given messages.
std::vector<float> Synthesized(const std::vector<std::string>& systemExclusive) {
    MidiTrackWriter track;
    for (const std::string& message : systemExclusive) {
        track.SystemExclusive(0, message);
    }
    track.NoteOn(240, 0, 40, 110);
    track.NoteOff(480, 0, 40);
    MidiChunks chunks;
    chunks.format = 0;
    chunks.AddTrack(track.Finish(960));
    BinaryContentFile song;
    std::string error;
    MidiSynthesizer synthesizer(Rate, SongRenderer::SynthGain);
    if (!song.loadStream(chunks.Join()) ||
        !synthesizer.LoadSoundFont(SongRenderer::Options().soundFont, error)) {
        return {};
    }
    auto samples = synthesizer.Play(song, 1, error);
    return samples ? *samples : std::vector<float>{};
}

// System-exclusive messages reach the synthesiser: an octave tuning of the MIDI Tuning Standard
// that lowers every note of every channel by 64 cents changes the sound of a note.
TEST(SongRenderer, SystemExclusiveMessagesReachTheSynthesiser) {
    if (!HaveSoundFont()) {
        GTEST_SKIP() << "no sound font";
    }
    std::string lowered("\x7E\x7F\x08\x08\x03\x7F\x7F", 7);
    lowered += std::string(12, '\x00') + "\xF7";
    const std::vector<float> piano = Synthesized({});
    const std::vector<float> tuned = Synthesized({lowered});
    ASSERT_FALSE(piano.empty());
    ASSERT_FALSE(tuned.empty());
    double difference = 0;
    double level = 0;
    for (std::size_t i = 0; i < std::min(piano.size(), tuned.size()); ++i) {
        difference += std::abs(piano[i] - tuned[i]);
        level += std::abs(piano[i]);
    }
    EXPECT_GT(difference, level / 2);
}

TEST(SongRenderer, ARenderedSongHasTheGameLoudnessUnderTheTruePeakCeiling) {
    if (!HaveSoundFont()) {
        GTEST_SKIP() << "no sound font";
    }
    std::string error;
    const auto charted =
        ChartMaker::ChartMidi(test::SmallSong({0, 480, 960, 1440, 1920, 2400}), error);
    ASSERT_TRUE(charted) << error;
    test::TempDir dir;
    const auto mp3 = dir.path() / "Audios" / "song.mp3";
    const auto rendering = SongRenderer::Render(*charted, mp3, SongRenderer::Options(), error);
    ASSERT_TRUE(rendering) << error;
    EXPECT_NEAR(rendering->loudness.integratedLufs, SongLoudness::TargetLufs, 0.5);
    EXPECT_LE(rendering->loudness.truePeakDb, SongLoudness::TruePeakCeilingDb);
    // The MP3 holds the song as rendered, from its first sample (the encoder's delay is told to
    // the decoder), and about as loud.
    const std::vector<float> heard = Decoded(mp3);
    EXPECT_NEAR(static_cast<double>(heard.size() / 2) / Rate, rendering->seconds, 0.001);
    const auto decoded = SongLoudness::Measure(heard, 2, Rate, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_NEAR(decoded->integratedLufs, SongLoudness::TargetLufs, 1.0);
}

// A song that cannot be rendered fails with its reason and leaves no MP3, from the renderer and
// from the command.
TEST(SongRenderer, ASongThatCannotBeRenderedSaysWhyAndLeavesNoMp3) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(
        ToolFiles::WriteText(dir.path() / "broken.sf2", "RIFF but not a sound font", error));
    const auto song = test::SmallSong({0, 480});
    std::vector<std::uint8_t> damaged = song;
    damaged.resize(damaged.size() - 6);
    MidiTrackWriter silentTrack;
    silentTrack.Controller(0, 0, 7, 100);
    MidiChunks silent;
    silent.AddTrack(silentTrack.Finish(960));
    ASSERT_TRUE(ToolFiles::Write(dir.path() / "damaged.mid", damaged, error));
    ASSERT_TRUE(ToolFiles::Write(dir.path() / "silent.mid", silent.Join(), error));
    ASSERT_TRUE(ToolFiles::Write(dir.path() / "song.mid", song, error));

    struct Case {
        const char* what;
        std::string midi;
        std::filesystem::path soundFont;
        const char* reason;
    };
    const Case cases[] = {
        {"damaged", "damaged.mid", SongRenderer::Options().soundFont, "not a MIDI file"},
        {"no sound font", "song.mid", dir.path() / "none.sf2", "sound font not found"},
        {"a sound font that does not load", "song.mid", dir.path() / "broken.sf2",
         "sound font does not load"},
        {"no notes", "silent.mid", SongRenderer::Options().soundFont, "makes no sound"},
    };
    for (const Case& c : cases) {
        if (!std::filesystem::exists(c.soundFont) &&
            std::string(c.reason) != "sound font not found") {
            continue;
        }
        const auto mp3 = dir.path() / (std::string(c.what) + ".mp3");
        std::ostringstream out;
        std::ostringstream err;
        const int code = ContentTool::Run({"render", (dir.path() / c.midi).string(), mp3.string(),
                                           "--soundfont", c.soundFont.string()},
                                          out, err);
        EXPECT_EQ(code, 1) << c.what;
        const std::string line = err.str();
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.what << ": " << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << c.what << ": " << line;
        // Nothing but the inputs: no MP3, no part of one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  4)
            << c.what;
    }
}

}  // namespace
}  // namespace vt
