/*
 * Reads a MIDI file with the content reader and tries the note generator on each tab in turn,
 * stopping at the first one that reports a reason.
 */
#include "tools/ChartCheck.h"

#include "content/BinaryContentFile.h"
#include "content/ContentNoteGenerator.h"
#include "content/NoteTab.h"

namespace vt {

bool ChartCheck::Playable(std::span<const std::uint8_t> midi, std::string& error) {
    BinaryContentFile song;
    if (!song.loadStream(midi)) {
        error = song.LoadError();
        return false;
    }
    for (std::size_t tab = 0; tab < ContentNoteGenerator::lowestNotes.size(); ++tab) {
        std::string reason;
        // The notes themselves are dropped: only the last callback matters, and a reason left
        // empty means the tab passed.
        ContentNoteGenerator().GetNotes(
            song, static_cast<NoteTab>(tab), nullptr, [](NoteList, float) {},
            [&reason](const std::string& why) { reason = why; });
        if (!reason.empty()) {
            error = reason;
            return false;
        }
    }
    return true;
}

}  // namespace vt
