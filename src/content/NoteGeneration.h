#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "content/ContentEnvelope.h"
#include "content/NoteData.h"
#include "content/NoteTab.h"

namespace vt {

// The song content reader as the game calls it: the bytes of a song content file in, the note
// list of one tab out. The file's signature is checked with the publisher's public key and the
// file opened with the content key (ContentEnvelope::SetPublicKey and SetKey, done at start-up
// from settings.json), then read as a MIDI file and charted by ContentNoteGenerator.
//
// Exactly one callback runs, once, before GetNotes returns: callbackNoteData with at least two
// notes in time order, noteOrder counting 0, 1, 2, ..., and the song's tempo in beats a
// minute; or errorLog with a short reason for a file that cannot be opened, read or charted,
// or that the content tool would refuse (ContentLimits: a file over the size limit, a chart
// longer than an hour).
class NoteGeneration {
public:
    using NotesCallback = std::function<void(NoteList, float)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    static void GetNotes(std::span<const std::uint8_t> data, NoteTab tab,
                         const NotesCallback& callbackNoteData, const ErrorCallback& errorLog);
    // The same for a song whose signature must verify with signer instead of the publisher's
    // key: a song the game made itself from one of the player's own files.
    static void GetNotesSignedBy(std::span<const std::uint8_t> data, NoteTab tab,
                                 const ContentEnvelope::PublicKey& signer,
                                 const NotesCallback& callbackNoteData,
                                 const ErrorCallback& errorLog);
};

}  // namespace vt
