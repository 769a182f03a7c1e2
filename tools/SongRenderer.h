#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "tools/SongLoudness.h"

namespace vt {

// Renders a song's audio from its MIDI file: the synthesiser plays the song's own tracks (the
// chart track is left out) with the FluidR3 General MIDI sound font, 44.1 kHz stereo, every
// event on its exact sample by the tempo map the game's reader times the notes with; the song
// is brought to the game's one loudness (SongLeveler), and LAME encodes it. The MP3 is written
// whole or not at all.
class SongRenderer {
public:
    struct Options {
        std::filesystem::path soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    };

    // What a rendering came to.
    struct Rendering {
        double seconds = 0.0;
        double gainDb = 0.0;
        bool limited = false;   // its loudest peaks were limited
        SongLoudness loudness;  // as rendered
    };

    // Raise whenever the rendering changes (synthesis, loudness, encoding), so the build
    // renders every song again.
    static constexpr int RenderVersion = 3;
    static constexpr int SampleRate = 44100;
    // The synthesiser's own level; the loudness gain follows it, so it only keeps the
    // synthesiser's sums of many voices in a comfortable range.
    static constexpr double SynthGain = 0.5;

    static std::optional<Rendering> Render(std::span<const std::uint8_t> midi,
                                           const std::filesystem::path& mp3, const Options& options,
                                           std::string& error);
};

}  // namespace vt
