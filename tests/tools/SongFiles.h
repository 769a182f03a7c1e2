/*
 * Gives the tool tests their MIDI input and a way to read it back. PackagedSong loads a song from
 * the source tree and SmallSong builds one from ticks; ChartNotes takes such bytes through the
 * game's reader to the notes of one tab.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "content/BinaryContentFile.h"
#include "content/ContentNoteGenerator.h"
#include "content/NoteTab.h"
#include "support/TempDir.h"
#include "tools/MidiChunks.h"
#include "tools/MidiTrackWriter.h"
#include "tools/ToolFiles.h"

namespace vt::test {

// The packaged source songs, and small songs made in code, for the tool's tests.
inline const std::vector<std::string>& PackagedSongNames() {
    static const std::vector<std::string> names{
        "the-entertainer",  "fur-elise",     "maple-leaf-rag",     "peacherine-rag",
        "mozart-k545-mvt1", "pineapple-rag", "elite-syncopations", "the-easy-winners"};
    return names;
}

inline std::vector<std::uint8_t> PackagedSong(const std::string& name) {
    std::string error;
    auto bytes = ToolFiles::Read(SourceDir() / "content" / "midi" / (name + ".mid"), error);
    // An unreadable file gives an empty vector and its reason is dropped, so a caller has to check
    // for empty.
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// A one-track piano song at 120 beats a minute (480 ticks a beat): a note on each tick given.
inline std::vector<std::uint8_t> SmallSong(std::initializer_list<std::uint64_t> ticks,
                                           int format = 0) {
    MidiTrackWriter track;
    // Set-tempo event: 0x07A120 is 500,000 microseconds a beat, so 480 ticks last half a second.
    track.Meta(0, 0x51, std::string("\x07\xA1\x20", 3));
    std::uint64_t end = 0;
    for (std::uint64_t tick : ticks) {
        track.NoteOn(tick, 0, 60, 100);
        track.NoteOff(tick + 120, 0, 60);
        // Follows the last tick listed, not the largest, so ticks should rise: {0, 480} ends the
        // track at 600.
        end = tick + 120;
    }
    MidiChunks song;
    song.format = static_cast<std::uint16_t>(format);
    song.division = 480;
    song.AddTrack(track.Finish(end));
    return song.Join();
}

// Returns no notes on failure, with the reason in error if one was passed; on success error is
// left untouched.
inline std::vector<NoteData> ChartNotes(const std::vector<std::uint8_t>& midi, NoteTab tab,
                                        std::string* error = nullptr) {
    BinaryContentFile file;
    std::vector<NoteData> notes;
    if (!file.loadStream(midi)) {
        if (error) {
            *error = file.LoadError();
        }
        return notes;
    }
    ContentNoteGenerator().GetNotes(
        file, tab, nullptr, [&](NoteList list, float) { notes = *list; },
        [&](const std::string& reason) {
            if (error) {
                *error = reason;
            }
        });
    return notes;
}

}  // namespace vt::test
