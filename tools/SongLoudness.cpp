/*
 * Feeds a whole song to libebur128 and turns its answers into decibels. Both measuring methods
 * share one helper that hands back a filled state or none; GainToTarget then works from the stored
 * figures alone.
 */
#include "tools/SongLoudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vt {

namespace {

struct StateDeleter {
    // ebur128_destroy wants the address of the pointer so it can null it; here that is only the
    // deleter's own copy.
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};

double Decibels(double factor) {
    return 20.0 * std::log10(factor);
}

using State = std::unique_ptr<ebur128_state, StateDeleter>;

State Measured(std::span<const float> samples, int channels, int rate, int mode) {
    State state(
        ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate), mode));
    // The library counts frames, one sample of each channel: 88200 floats in two channels are
    // 44100 frames. channels must not be 0.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    if (state && ebur128_add_frames_float(state.get(), samples.data(), frames) != EBUR128_SUCCESS) {
        state.reset();
    }
    return state;
}

}  // namespace

std::optional<SongLoudness> SongLoudness::Measure(std::span<const float> samples, int channels,
                                                  int rate, std::string& error) {
    const State state = Measured(samples, channels, rate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (!state) {
        error = "cannot measure the song's loudness";
        return std::nullopt;
    }
    SongLoudness loudness;
    double peak = 0.0;
    for (int channel = 0; channel < channels; ++channel) {
        double channelPeak = 0.0;
        ebur128_true_peak(state.get(), static_cast<unsigned>(channel), &channelPeak);
        // The loudest channel decides. The peak is a factor of full scale, so 1.0 becomes 0 dB and
        // 0.5 about -6 dB.
        peak = std::max(peak, channelPeak);
    }
    // Silence has a loudness of minus infinity, and a peak of 0 has no logarithm; both are refused
    // before Decibels is called.
    if (ebur128_loudness_global(state.get(), &loudness.integratedLufs) != EBUR128_SUCCESS ||
        !std::isfinite(loudness.integratedLufs) || peak <= 0.0) {
        error = "the song makes no sound";
        return std::nullopt;
    }
    loudness.truePeakDb = Decibels(peak);
    return loudness;
}

std::optional<double> SongLoudness::Integrated(std::span<const float> samples, int channels,
                                               int rate) {
    // Leaves out the true-peak mode and with it the oversampling.
    const State state = Measured(samples, channels, rate, EBUR128_MODE_I);
    double lufs = 0.0;
    if (!state || ebur128_loudness_global(state.get(), &lufs) != EBUR128_SUCCESS ||
        !std::isfinite(lufs)) {
        return std::nullopt;
    }
    return lufs;
}

double SongLoudness::GainToTarget() const {
    // The smaller gain wins. At -20 LUFS with a peak of -3 dB the target asks for 4 dB and the
    // ceiling allows 2, giving a factor of about 1.26.
    const double gainDb = std::min(TargetLufs - integratedLufs, TruePeakCeilingDb - truePeakDb);
    return std::pow(10.0, gainDb / 20.0);
}

}  // namespace vt
