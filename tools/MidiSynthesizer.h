#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vt {

class BinaryContentFile;

// Plays a song's MIDI events through libfluidsynth's synthesiser into memory. The song comes
// from the game's own reader, so every event is placed by the same tempo map the notes are
// timed with: each event's sample is its time in seconds times the rate, rounded once from the
// exact time (never summed from rounded steps); the synthesiser writes the samples up to it and
// is then handed the event. The synthesiser starts notes on its own 64-sample blocks, so an event
// is handed at the block start nearest its sample: a note sounds within 0.73 ms of its time, and
// that error never adds up along the song.
class MidiSynthesizer {
public:
    static constexpr int Channels = 2;
    // Longer songs are refused: their samples would not fit in memory (an hour is 1.3 GB).
    static constexpr double LongestSeconds = 3600.0;

    MidiSynthesizer(int rate, double gain);
    ~MidiSynthesizer();
    MidiSynthesizer(const MidiSynthesizer&) = delete;
    MidiSynthesizer& operator=(const MidiSynthesizer&) = delete;

    bool LoadSoundFont(const std::filesystem::path& file, std::string& error);

    // Interleaved stereo floats of full scale 1: every track of the song but the one at
    // skipTrack (none when it is out of range), until the last track ends and the notes still
    // sounding have died away.
    std::optional<std::vector<float>> Play(const BinaryContentFile& song, std::size_t skipTrack,
                                           std::string& error);

private:
    struct Synth;

    int mRate;
    std::unique_ptr<Synth> mSynth;
};

}  // namespace vt
