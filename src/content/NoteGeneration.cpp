/*
 * Takes a song file from raw bytes to a callback in two stages. The first opens and parses the
 * bytes without calling anyone back, and leaves either a file or an error text. The second reports
 * that text or hands the file to ContentNoteGenerator, which makes the one call itself. Both
 * public entries share this path and differ only in the signer they pass.
 */
#include "content/NoteGeneration.h"

#include <exception>
#include <optional>
#include <vector>

#include "content/BinaryContentFile.h"
#include "content/ContentEnvelope.h"
#include "content/ContentLimits.h"
#include "content/ContentNoteGenerator.h"

namespace vt {

namespace {

// The reader's work up to the point where a callback is due: the opened, parsed file, or the
// reason it could not be had. Nothing here calls back, so an exception (memory running out)
// can still be turned into the one error call.
std::optional<BinaryContentFile> ReadContent(std::span<const std::uint8_t> data,
                                             const ContentEnvelope::PublicKey* signer,
                                             std::string& error) {
    if (data.empty()) {
        error = "song content file is empty";
        return std::nullopt;
    }
    // The size is checked before the envelope is opened, so an oversized file costs no decryption
    // or parsing.
    if (auto refusal = ContentLimits::CheckFileSize(data.size())) {
        error = *refusal;
        return std::nullopt;
    }
    // A null signer means the publisher's key. Both calls write their reason into error, which
    // Read passes on when nothing is returned.
    std::optional<std::vector<std::uint8_t>> midi =
        signer ? ContentEnvelope::OpenSignedBy(data, *signer, error)
               : ContentEnvelope::Open(data, error);
    if (!midi) {
        return std::nullopt;
    }
    std::optional<BinaryContentFile> file(std::in_place);
    if (!file->loadStream(*midi)) {
        error = file->LoadError();
        return std::nullopt;
    }
    return file;
}

void Read(std::span<const std::uint8_t> data, NoteTab tab, const ContentEnvelope::PublicKey* signer,
          const NoteGeneration::NotesCallback& callbackNoteData,
          const NoteGeneration::ErrorCallback& errorLog) {
    std::string error;
    std::optional<BinaryContentFile> file;
    // Only ReadContent stands inside the try. The callbacks run after it, so an exception thrown
    // by one of them goes to the caller and does not set off a second callback.
    try {
        file = ReadContent(data, signer, error);
    } catch (const std::exception& exception) {
        error = std::string("song content could not be read: ") + exception.what();
        file.reset();
    }
    if (!file) {
        errorLog(error);
        return;
    }
    // The null progress callback leaves progress unreported.
    ContentNoteGenerator().GetNotes(*file, tab, nullptr, callbackNoteData, errorLog);
}

}  // namespace

void NoteGeneration::GetNotes(std::span<const std::uint8_t> data, NoteTab tab,
                              const NotesCallback& callbackNoteData,
                              const ErrorCallback& errorLog) {
    Read(data, tab, nullptr, callbackNoteData, errorLog);
}

void NoteGeneration::GetNotesSignedBy(std::span<const std::uint8_t> data, NoteTab tab,
                                      const ContentEnvelope::PublicKey& signer,
                                      const NotesCallback& callbackNoteData,
                                      const ErrorCallback& errorLog) {
    Read(data, tab, &signer, callbackNoteData, errorLog);
}

}  // namespace vt
