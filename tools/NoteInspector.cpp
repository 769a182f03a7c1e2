/*
 * Turns a song file into a JSON report, and that report into a few lines of text. Inspect opens a
 * sealed file first, loads the MIDI bytes into a BinaryContentFile and lets FileJson gather the
 * header, tracks and note-ons; when a tab is asked for, TabJson adds its notes. Summary works from
 * the report alone, so the member names used there must match those written by FileJson and
 * TabJson.
 */
#include "tools/NoteInspector.h"

#include <sstream>
#include <vector>

#include "content/BinaryContentFile.h"
#include "content/ContentNoteGenerator.h"
#include "content/NoteGeneration.h"

namespace vt {

namespace {

using nlohmann::json;

// MIDI texts carry no encoding; most are Latin-1. A text that is not UTF-8 already is read
// as Latin-1, so every name can be shown.
std::string Utf8(const std::string& text) {
    // Walks the text one character at a time: the lead byte gives the length, and each byte after
    // it must begin with the bits 10. A Latin-1 0xE9 announces three bytes, so unless two such
    // bytes follow, the whole text is taken as Latin-1.
    std::size_t i = 0;
    bool valid = true;
    while (i < text.size() && valid) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // The length is checked before the loop below reads the following bytes, which keeps a
        // character cut off at the end of the text from being read past it.
        valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
        }
        i += length;
    }
    if (valid) {
        return text;
    }
    std::string converted;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            converted += c;
        } else {
            // Latin-1 values equal the Unicode code points, so two bytes are enough for the upper
            // half: 0xE9 becomes 0xC3 0xA9.
            converted += static_cast<char>(0xC0 | (byte >> 6));
            converted += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return converted;
}

json NoteJson(const NoteData& note) {
    json out{{"timeAppear", note.timeAppear},
             {"noteOrder", note.noteOrder},
             {"nodeID", note.nodeID},
             {"duration", note.duration},
             {"stringIndex", note.stringIndex},
             {"numberNoteID", note.numberNoteID},
             {"trackName", Utf8(note.trackName)}};
    // The member is left out, not set to null, for a note without a lane, so a reader of the
    // report has to test for it.
    if (note.lane)
        out["lane"] = *note.lane;
    return out;
}

json FileJson(const BinaryContentFile& song) {
    const BinaryContentHeader& header = song.MidiHeader();
    json report{{"format", static_cast<int>(header.MidiFormat)},
                {"tempoChanges", song.TempoChangeCount()},
                {"bpm", song.BPM}};
    // A report holds either ticksPerQuarterNote or smpte, never both, depending on how the file
    // counts time.
    if (header.TimeFormat == BinaryContentHelper::MidiTimeFormat::TicksPerBeat) {
        report["ticksPerQuarterNote"] = header.deltaTicksPerQuarterNote;
    } else {
        report["smpte"] = {{"framesPerSecond", header.framesPerSecond},
                           {"ticksPerFrame", header.ticksPerFrame}};
    }
    json tracks = json::array();
    json notes = json::array();
    double end = 0.0;
    for (std::size_t t = 0; t < song.Tracks().size(); ++t) {
        const BinaryContentTrack& track = song.Tracks()[t];
        tracks.push_back({{"track", t},
                          {"name", Utf8(track.trackName)},
                          {"events", track.midiEvents.size()},
                          {"notes", track.notesPlayed}});
        for (const BinaryContentEvent& event : track.midiEvents) {
            // Events of every kind count towards the length, so it can lie after the last note.
            end = std::max(end, event.seconds);
            if (event.midiChannelEvent == BinaryContentHelper::MidiChannelEvent::Note_On) {
                notes.push_back({{"track", t},
                                 {"channel", event.channel},
                                 {"note", event.parameter1},
                                 {"velocity", event.parameter2},
                                 {"tick", event.deltaTimeFromStart},
                                 {"time", event.seconds}});
            }
        }
    }
    report["length"] = end;
    report["tracks"] = std::move(tracks);
    report["notes"] = std::move(notes);
    return report;
}

// The tab's notes as the game's reader hands them out; the error text otherwise.
json TabJson(std::span<const std::uint8_t> file, bool sealed, const BinaryContentFile& song,
             NoteTab tab, std::string& error) {
    json notes = json::array();
    float bpm = 0.0f;
    // Both callbacks write to locals and to error by reference, so the result below relies on them
    // having run by the time GetNotes returns.
    const auto done = [&](NoteList list, float tempo) {
        for (const NoteData& note : *list) {
            notes.push_back(NoteJson(note));
        }
        bpm = tempo;
    };
    const auto failed = [&](const std::string& reason) { error = reason; };
    // A sealed file goes in as it is, with no keys passed along, which is why Inspect sets them
    // beforehand. A plain MIDI file uses the song already parsed.
    if (sealed) {
        NoteGeneration::GetNotes(file, tab, done, failed);
    } else {
        ContentNoteGenerator().GetNotes(song, tab, nullptr, done, failed);
    }
    return {{"name", NoteInspector::TabName(tab)}, {"bpm", bpm}, {"notes", std::move(notes)}};
}

}  // namespace

std::optional<NoteTab> NoteInspector::TabNamed(const std::string& name) {
    return ContentNoteGenerator::TabNamed(name);
}

const char* NoteInspector::TabName(NoteTab tab) {
    return ContentNoteGenerator::TabName(tab);
}

std::optional<json> NoteInspector::Inspect(std::span<const std::uint8_t> file,
                                           std::optional<NoteTab> tab,
                                           const std::optional<Keys>& keys, std::string& error) {
    const bool sealed = ContentEnvelope::LooksSealed(file);
    std::vector<std::uint8_t> opened;
    std::span<const std::uint8_t> midi = file;
    if (sealed) {
        // Keys are asked for only here; a plain MIDI file is inspected without them.
        if (!keys) {
            error = "a song content file needs the content key and the public key";
            return std::nullopt;
        }
        std::optional<std::vector<std::uint8_t>> plain =
            ContentEnvelope::Open(file, keys->content, keys->publicKey, error);
        if (!plain) {
            return std::nullopt;
        }
        // midi is only a view, so the opened bytes are moved to a variable that outlives this
        // block and is still there when loadStream reads them.
        opened = std::move(*plain);
        midi = opened;
    }
    BinaryContentFile song;
    if (!song.loadStream(midi)) {
        error = song.LoadError();
        return std::nullopt;
    }
    json report = FileJson(song);
    report["sealed"] = sealed;
    if (tab) {
        // The keys are set in ContentEnvelope itself because the call made by TabJson takes only
        // the file and the tab.
        if (sealed) {
            ContentEnvelope::SetKey(keys->content);
            ContentEnvelope::SetPublicKey(keys->publicKey);
        }
        report["tab"] = TabJson(file, sealed, song, *tab, error);
        // TabJson returns an object even when it fails, so the error text is the only sign of
        // failure. The caller must therefore pass in an empty error.
        if (!error.empty()) {
            return std::nullopt;
        }
    }
    return report;
}

std::string NoteInspector::Summary(const json& report) {
    std::ostringstream out;
    out << "format " << report["format"] << ", " << report["tracks"].size() << " tracks, "
        << report["tempoChanges"] << " tempo changes, " << report["notes"].size() << " note-ons, "
        << report["length"].get<double>() << " s\n";
    for (const json& track : report["tracks"]) {
        // A JSON value streamed directly keeps its JSON form, so the track name appears in quotes.
        // The tab name below is taken out as a string and appears without them.
        out << "  track " << track["track"] << " " << track["name"] << ": " << track["notes"]
            << " notes\n";
    }
    if (report.contains("tab")) {
        const json& notes = report["tab"]["notes"];
        out << report["tab"]["name"].get<std::string>() << ": " << notes.size() << " notes";
        // The rate counts the gaps between notes, which takes at least two notes: five notes from
        // 1.0 s to 3.0 s have four gaps in 2 s, so 2 a second.
        if (notes.size() >= 2) {
            const double span = notes.back()["timeAppear"].get<double>() -
                                notes.front()["timeAppear"].get<double>();
            out << ", " << (notes.size() - 1) / span << " a second";
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace vt
