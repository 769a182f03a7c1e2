/*
 * Makes a playable song from one MIDI file and remembers the outcome. Prepare checks and reads the
 * file, hashes everything the result depends on into a stamp, and returns the kept outcome when
 * the record beside the cached files carries the same stamp. Otherwise Make validates, charts,
 * renders and seals, in that order, since the sealed content includes the hash of the finished
 * audio. Faults of the file are recorded with their reason, while faults of the machine leave no
 * record, and the record is written after the files it vouches for.
 */
#include "tools/OwnSongImport.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "content/BinaryContentFile.h"
#include "content/ContentLimits.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Utf8Text.h"
#include "tools/BuildStamps.h"
#include "tools/ChartCheck.h"
#include "tools/ChartMaker.h"
#include "tools/SongRenderer.h"
#include "tools/ToolFiles.h"

namespace vt {

namespace {

// What the made files depend on besides the file's bytes: the rules and the keys. A new
// charting or rendering, another sound font or another key makes the song again.
std::string RulesStamp(const OwnSongImport::Options& options) {
    // Only the public half of the signing key goes into the stamp, which is enough to notice
    // another signer. The sound font counts by its path.
    const ContentEnvelope::PublicKey publicKey = ContentEnvelope::PublicKeyOf(options.signer);
    return BuildStamps::Hash(
        {BuildStamps::Bytes("own " + std::to_string(ChartMaker::RuleVersion) + " " +
                            std::to_string(SongRenderer::RenderVersion) + " envelope " +
                            std::to_string(ContentEnvelope::Version) + " " +
                            options.soundFont.string()),
         std::span<const std::uint8_t>(options.key.data(), options.key.size()),
         std::span<const std::uint8_t>(publicKey.data(), publicKey.size())});
}

// Track names are bytes of whatever encoding the file's maker used.
std::string TrackName(const BinaryContentFile& song) {
    // The first track with a name gives the song its name; an empty result makes Make keep the
    // name taken from the file.
    for (const BinaryContentTrack& track : song.Tracks()) {
        if (!track.trackName.empty()) {
            return Utf8Text::From(track.trackName);
        }
    }
    return {};
}

// The last moment any track of the song reaches, in seconds.
double SongSeconds(const BinaryContentFile& song) {
    double seconds = 0;
    for (const BinaryContentTrack& track : song.Tracks()) {
        // Only the last event of each track is looked at, which relies on a track's events being
        // in time order.
        if (!track.midiEvents.empty()) {
            seconds = std::max(seconds, track.midiEvents.back().seconds);
        }
    }
    return seconds;
}

// A name fit for the menu: valid UTF-8, printable, and no longer than the song list takes (cut
// where a character ends).
std::string MenuName(std::string_view bytes) {
    std::string name = Utf8Text::From(bytes);
    // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
    // negative there, and so below 0x20, and would turn into spaces.
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return Utf8Text::Cut(name, OwnSongImport::MaxNameBytes);
}

// A text member of a kept record; empty when it is missing or is no text (a damaged record).
std::string Member(const nlohmann::json& record, const char* name) {
    const auto found = record.find(name);
    return found != record.end() && found->is_string() ? found->get<std::string>() : "";
}

// An empty reason means that both files were written. The name is filled in even on failure, so a
// refused file can still be listed.
struct Made {
    std::string reason;
    std::string name;
    bool ours = false;  // the failure is the machine's (sound font, disk), not the file's
};

// The checks that need only the parsed file come before charting, and charting before the slow
// rendering. A failure after rendering can leave an .mp3 behind, which Prepare removes.
Made Make(std::span<const std::uint8_t> bytes, const std::string& name, const std::string& songId,
          const OwnSongImport::Options& options, const std::string& base,
          const std::function<void(float)>& progress) {
    Made made{{}, name};
    static constexpr std::uint8_t Header[] = {'M', 'T', 'h', 'd'};
    // The size is tested first because the comparison reads four bytes from the start of the file.
    if (bytes.size() < 4 || !std::equal(std::begin(Header), std::end(Header), bytes.begin())) {
        made.reason = "not a MIDI file";
        return made;
    }
    BinaryContentFile song;
    if (!song.loadStream(bytes)) {
        made.reason = "damaged file";
        return made;
    }
    if (const std::string name = MenuName(TrackName(song)); !name.empty()) {
        made.name = name;
    }
    std::uint32_t notes = 0;
    for (const BinaryContentTrack& track : song.Tracks()) {
        notes += track.notesPlayed;
    }
    if (notes == 0) {
        made.reason = "no notes";
        return made;
    }
    if (SongSeconds(song) > ContentLimits::LongestSongSeconds) {
        made.reason = "longer than an hour";
        return made;
    }
    std::string error;
    const std::optional<std::vector<std::uint8_t>> charted = ChartMaker::ChartMidi(bytes, error);
    // A failed charting and a chart the reader refuses get the same short reason; the detail in
    // error is not passed on.
    if (!charted || !ChartCheck::Playable(*charted, error)) {
        made.reason = "too few notes";
        return made;
    }
    if (progress) {
        progress(0.1f);
    }
    SongRenderer::Options render;
    render.soundFont = options.soundFont;
    // Audio is rendered from the charted bytes, the same ones sealed below, so sound and notes
    // come from one source.
    if (!SongRenderer::Render(*charted, base + ".mp3", render, error)) {
        made.reason = "no sound (" + Utf8Text::From(error) + ")";
        made.ours = true;
        return made;
    }
    if (progress) {
        progress(0.9f);
    }
    // Signed for this song and the audio just rendered: the game reads it as nothing else.
    const std::optional<SongBinding::Hash> audio = SongBinding::HashOfFile(base + ".mp3", error);
    // The audio hash is tested first, so it is only dereferenced when there is one. Failing to
    // hash or to write both count as the machine's failure.
    if (!audio || !ToolFiles::Write(base + ".bin",
                                    ContentEnvelope::Seal(*charted, {songId, *audio}, options.key,
                                                          options.signer),
                                    error)) {
        made.reason = "not saved (" + Utf8Text::From(error) + ")";
        made.ours = true;
    }
    return made;
}

}  // namespace

std::string OwnSongImport::FileStamp(const std::filesystem::path& file, std::uint64_t* size) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return {};
    }
    if (size != nullptr) {
        *size = static_cast<std::uint64_t>(info.st_size);
    }
    // This text is made to be compared, not read as a number: the nanoseconds are not padded, so
    // 2048 bytes changed at 100 s and 5 ns give "2048 100.5".
    return std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

std::string OwnSongImport::SongId(const std::string& fileName) {
    return IdPrefix + Utf8Text::Escaped(fileName);
}

std::string OwnSongImport::BaseName(const std::string& fileName) {
    // The name depends on the file name alone, not on its contents or folder, so an edited file
    // replaces its earlier cache files instead of leaving them behind.
    return "own-" + BuildStamps::Hash({BuildStamps::Bytes(fileName)}).substr(0, 24);
}

OwnSongImport::Result OwnSongImport::Prepare(const std::filesystem::path& midi,
                                             const Options& options,
                                             const std::function<void(float)>& progress) {
    const std::string fileName = midi.filename().string();
    Result result;
    result.name = MenuName(midi.stem().string());
    result.base = (options.cache / BaseName(fileName)).string();
    std::uint64_t size = 0;
    // The stamp is taken before the file is read. If the file changes in between, its next stamp
    // differs and the song is made again.
    const std::string fileStamp = FileStamp(midi, &size);
    if (fileStamp.empty()) {
        result.reason = "file is gone";
        return result;
    }
    // A file of exactly MaxMidiBytes still passes. The shift turns bytes into megabytes for the
    // message: 4194304 >> 20 is 4.
    if (size > MaxMidiBytes) {
        result.reason = "file over " + std::to_string(MaxMidiBytes >> 20) + " MB";
        return result;
    }
    std::string error;
    const std::optional<std::vector<std::uint8_t>> bytes = ToolFiles::Read(midi, error);
    if (!bytes) {
        result.reason = "file cannot be read";
        return result;
    }
    const std::string stamp =
        BuildStamps::Hash({BuildStamps::Bytes(fileStamp), *bytes,
                           BuildStamps::Bytes(RulesStamp(options)), BuildStamps::Bytes(fileName)});
    const std::filesystem::path record = result.base + ".json";
    std::string ignored;
    if (const std::optional<std::string> kept = ToolFiles::ReadText(record, ignored)) {
        // Parsing without exceptions turns a damaged record into a value that is no object, so it
        // fails the test below and the song is made anew.
        const nlohmann::json json = nlohmann::json::parse(*kept, nullptr, false);
        std::error_code code;
        // A kept reason is enough by itself, since a refused file has no output. A playable song
        // also needs both files, so deleting either one makes the song again.
        if (json.is_object() && Member(json, "stamp") == stamp && Member(json, "name") != "" &&
            (Member(json, "reason") != "" ||
             (std::filesystem::exists(result.base + ".bin", code) &&
              std::filesystem::exists(result.base + ".mp3", code)))) {
            result.name = Member(json, "name");
            result.reason = Member(json, "reason");
            if (progress) {
                progress(1.0f);
            }
            return result;
        }
    }
    std::error_code code;
    std::filesystem::create_directories(options.cache, code);
    const Made made = Make(*bytes, result.name, SongId(fileName), options, result.base, progress);
    result.name = made.name;
    result.reason = made.reason;
    result.rendered = made.reason.empty();
    // This clears what a failed attempt left, and also the files of an earlier version of the song
    // that could still be played.
    if (!result.reason.empty()) {
        std::filesystem::remove(result.base + ".bin", code);
        std::filesystem::remove(result.base + ".mp3", code);
    }
    // Written last: a record names only files that are all there. A failure of the machine's
    // is not kept, so the next look tries again.
    if (made.ours) {
        // The record of an earlier success goes as well, as the files it names have just been
        // removed.
        std::filesystem::remove(record, code);
    } else {
        const nlohmann::json kept = {{"stamp", stamp},
                                     {"name", result.name},
                                     {"reason", result.reason},
                                     {"file", Utf8Text::From(fileName)}};
        // A record that cannot be written does not spoil the result; the cost is that a later call
        // makes the song again.
        ToolFiles::WriteText(record, JsonText::Dump(kept) + "\n", ignored);
    }
    if (progress) {
        progress(1.0f);
    }
    return result;
}

}  // namespace vt
