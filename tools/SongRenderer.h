#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vt {

// Renders a song's audio from its MIDI file: FluidSynth with the FluidR3 General MIDI sound
// font plays it into a 44.1 kHz stereo WAV file, and LAME encodes that as an MP3, raised so
// that its loudest moment is just below full level. The chart
// track is left out, so only the song's own tracks sound; they keep the tempo map, so the
// notes of the chart fall on what is heard.
class SongRenderer {
public:
    struct Options {
        std::filesystem::path soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
        std::string fluidsynth = "fluidsynth";
        std::string lame = "lame";
    };

    // Raise whenever the rendering changes (programs, their settings), so the build renders
    // every song again.
    static constexpr int RenderVersion = 2;
    static constexpr int SampleRate = 44100;

    static bool Render(std::span<const std::uint8_t> midi, const std::filesystem::path& mp3,
                       const Options& options, std::string& error);
};

}  // namespace vt
