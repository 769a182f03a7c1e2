#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/MidiChunks.h"
#include "tools/MidiTrackWriter.h"

namespace vt::test {

// A player's MIDI file made in code: a piano tune of the given length at 120 beats a minute, a
// note on every half beat walking a scale, a chord on every downbeat, with the track name given
// (none when empty). pitchShift moves every note, so a file can change and keep its length.
inline std::vector<std::uint8_t> OwnTune(double seconds, const std::string& trackName = "",
                                         int pitchShift = 0) {
    constexpr std::uint64_t Ticks = 480;
    MidiTrackWriter track;
    if (!trackName.empty())
        track.Meta(0, 0x03, trackName);
    track.Meta(0, 0x51, std::string("\x07\xA1\x20", 3));
    const auto halves = static_cast<std::uint64_t>(seconds * 4);
    static constexpr std::uint8_t Scale[] = {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65};
    for (std::uint64_t half = 0; half < halves; ++half) {
        const std::uint64_t tick = half * Ticks / 2;
        const auto note = static_cast<std::uint8_t>(Scale[half % std::size(Scale)] + pitchShift);
        track.NoteOn(tick, 0, note, half % 8 == 0 ? 110 : 80);
        track.NoteOff(tick + Ticks / 4, 0, note);
        if (half % 8 == 0) {
            track.NoteOn(tick, 0, static_cast<std::uint8_t>(48 + pitchShift), 100);
            track.NoteOff(tick + Ticks, 0, static_cast<std::uint8_t>(48 + pitchShift));
        }
    }
    MidiChunks song;
    song.format = 0;
    song.division = static_cast<std::uint16_t>(Ticks);
    song.AddTrack(track.Finish(halves * Ticks / 2 + Ticks));
    return song.Join();
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vt::test
