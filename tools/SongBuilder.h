#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "content/ContentEnvelope.h"

namespace vt {

// The build of the packaged songs: content/songs.json names each song of the catalogue and its
// MIDI source; for each song the build writes assets/Audios/<Path>.mp3 (the audio rendered from
// the MIDI file) and <Path>.bin (the charted MIDI file in its envelope, signed for the song's id
// and the hash of that audio), and it
// writes the catalogue text assets/Songs.json and the game's assets/settings.json (the settings
// the build started from, with the public key of the key that signed the songs). A song's files
// are made again only when what they are made from changed (see BuildStamps); renderings run
// side by side, one per core.
class SongBuilder {
public:
    struct Song {
        std::string Id;
        std::string Name;
        std::string Path;
        std::string Source;  // the MIDI file, relative to the content folder
        bool Locked = true;
        int Diamond = 0;
        std::string Tag = "hidden";
    };

    struct Options {
        std::filesystem::path content = "content";
        std::filesystem::path assets = "assets";
        ContentEnvelope::Key key{};
        ContentEnvelope::SigningKey signer{};
        // The settings file the content key came from; the build writes it, with the signer's
        // public key, as assets/settings.json. Empty: no settings are written.
        std::filesystem::path settings;
        unsigned jobs = 0;  // 0: one per core
        bool force = false;
        std::string renderStamp;  // what the renderer depends on besides the song
    };

    struct Report {
        int songs = 0;
        int charted = 0;
        int rendered = 0;
        bool catalogueWritten = false;
        bool settingsWritten = false;
    };

    using Renderer = std::function<bool(std::span<const std::uint8_t> midi,
                                        const std::filesystem::path& mp3, std::string& error)>;

    SongBuilder(Options options, Renderer renderer);

    // Reads and checks content/songs.json: ids unique, paths and sources plain names inside
    // their folders.
    bool ReadCatalogue(std::vector<Song>& songs, std::string& error) const;
    bool Build(Report& report, std::string& error);

    // The catalogue text the game reads: {"List":[...]} in the form of its song records.
    static std::string CatalogueText(const std::vector<Song>& songs);

private:
    struct Job;

    bool Prepare(const Song& song, Job& job, std::string& error) const;
    bool Bind(Job& job, const std::filesystem::path& mp3, std::string& error) const;
    // The text of the game's settings file, or nothing to write (no settings, or the settings
    // file is the game's own and already trusts the signer); false when it cannot be had.
    bool GameSettings(std::optional<std::string>& text, std::string& error) const;
    void RenderAll(std::vector<Job>& jobs) const;

    Options mOptions;
    Renderer mRenderer;
};

}  // namespace vt
