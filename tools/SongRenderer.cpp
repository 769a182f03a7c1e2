/*
 * Carries one song from MIDI bytes to an MP3 file: read, synthesise, level, encode, write. Each
 * step works on the result of the one before, and the first failure ends the rendering with that
 * step's error, before anything is written unless the write itself fails.
 */
#include "tools/SongRenderer.h"

#include <limits>

#include "content/BinaryContentFile.h"
#include "content/ContentNoteGenerator.h"
#include "tools/MidiSynthesizer.h"
#include "tools/Mp3Encoder.h"
#include "tools/SongLeveler.h"
#include "tools/ToolFiles.h"

namespace vt {

std::optional<SongRenderer::Rendering> SongRenderer::Render(std::span<const std::uint8_t> midi,
                                                            const std::filesystem::path& mp3,
                                                            const Options& options,
                                                            std::string& error) {
    BinaryContentFile song;
    if (!song.loadStream(midi)) {
        error = "not a MIDI file: " + song.LoadError();
        return std::nullopt;
    }
    // The largest index matches no track, so a song without a chart track is played in full.
    std::size_t chart = std::numeric_limits<std::size_t>::max();
    if (const BinaryContentTrack* track = ContentNoteGenerator::FindChartTrack(song)) {
        // The track's index is its distance from the first, which holds because the pointer points
        // into the song's own track list.
        chart = static_cast<std::size_t>(track - song.Tracks().data());
    }
    MidiSynthesizer synthesizer(SampleRate, SynthGain);
    if (!synthesizer.LoadSoundFont(options.soundFont, error)) {
        return std::nullopt;
    }
    auto samples = synthesizer.Play(song, chart, error);
    if (!samples) {
        return std::nullopt;
    }
    // Changes the samples in place, so it must come before the encoder reads them.
    const auto levelled =
        SongLeveler::Level(*samples, MidiSynthesizer::Channels, SampleRate, error);
    if (!levelled) {
        return std::nullopt;
    }
    const auto encoded = Mp3Encoder::Encode(*samples, SampleRate, error);
    if (!encoded || !ToolFiles::Write(mp3, *encoded, error)) {
        return std::nullopt;
    }
    Rendering rendering;
    // Dividing by the channels first gives whole frames: 882000 stereo samples are 441000 frames,
    // or 10 seconds.
    rendering.seconds =
        static_cast<double>(samples->size() / MidiSynthesizer::Channels) / SampleRate;
    rendering.gainDb = levelled->gainDb;
    rendering.limited = levelled->limited;
    rendering.loudness = levelled->loudness;
    return rendering;
}

}  // namespace vt
