#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "content/ContentEnvelope.h"

namespace vt {

// Turns a MIDI file of the player's own into a song the game plays, with the content tool's own
// steps: the chart of every tab (ChartMaker, checked with the game's reader), the audio rendered
// from the same file at the game's one loudness (SongRenderer), and the song content sealed with
// the content key and signed with the player's own key. What it makes lives in a cache folder,
// as <base>.bin and <base>.mp3 beside <base>.json, which holds what they were made from (the
// file's size, time and hash, the charting and rendering versions, the keys): a second call for
// an unchanged file reads that and renders nothing. A file that cannot become a song gets a
// short reason ("no notes"), which is kept the same way, so a bad file costs one look.
class OwnSongImport {
public:
    // A player's MIDI file is small: a larger one is refused before it is read.
    static constexpr std::uint64_t MaxMidiBytes = std::uint64_t{4} << 20;
    // Every song made of a player's file has an id that starts so.
    static constexpr const char* IdPrefix = "own:";
    // The longest name a song takes from its file, in bytes: what the song list shows.
    static constexpr std::size_t MaxNameBytes = 60;

    struct Options {
        std::filesystem::path cache;
        ContentEnvelope::Key key{};
        ContentEnvelope::SigningKey signer{};
        std::filesystem::path soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    };

    struct Result {
        std::string name;       // the file's track name, else its file name (valid UTF-8)
        std::string reason;     // why it cannot be played; empty when it can
        std::string base;       // the cache path of its files, without the extension
        bool rendered = false;  // made now, not read from the cache
        bool playable() const { return reason.empty(); }
    };

    // The file's size and modification time, as stat tells them: what tells a changed file
    // without reading it. Empty when there is no file; size, when given, receives the size.
    static std::string FileStamp(const std::filesystem::path& file, std::uint64_t* size = nullptr);
    // The song's id: IdPrefix and the file name, valid UTF-8 (Utf8Text::Escaped) and still
    // telling files apart.
    static std::string SongId(const std::string& fileName);
    // The cache name of a file name: the same for the same name, plain letters and digits.
    static std::string BaseName(const std::string& fileName);
    // The song made from the file, from the cache when the file has not changed. progress, when
    // given, hears fractions from 0 to 1 as the work goes on (from the calling thread).
    static Result Prepare(const std::filesystem::path& midi, const Options& options,
                          const std::function<void(float)>& progress = {});
};

}  // namespace vt
