#pragma once

#include <optional>
#include <span>
#include <string>

namespace vt {

// How loud a rendered song is, by EBU R128 (libebur128): its integrated loudness and its true
// peak (the highest level between the samples too, four times oversampled). Every song of the
// game is brought to one loudness, so no song is quieter than the next and the effects sit under
// each of them alike; the true peak stays under a ceiling so that the MP3 never clips.
class SongLoudness {
public:
    static constexpr double TargetLufs = -16.0;
    static constexpr double TruePeakCeilingDb = -1.0;

    double integratedLufs = 0.0;
    double truePeakDb = 0.0;

    // Interleaved floats of full scale 1. Nothing for a song that makes no sound.
    static std::optional<SongLoudness> Measure(std::span<const float> samples, int channels,
                                               int rate, std::string& error);

    // The integrated loudness alone, which is quicker to measure; nothing for silence.
    static std::optional<double> Integrated(std::span<const float> samples, int channels, int rate);

    // The one gain (as a factor) that brings the song to the target loudness, or less where the
    // true peak would pass its ceiling.
    double GainToTarget() const;
};

}  // namespace vt
