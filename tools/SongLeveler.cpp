#include "tools/SongLeveler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/LookaheadLimiter.h"

namespace vt {

namespace {

float Factor(double decibels) {
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}

// How close to the target a limited song must come, well inside what the game promises.
constexpr double LoudnessTolerance = 0.2;
// Peaks between the samples pass a sample ceiling a little: it starts this far under the
// true-peak ceiling and is lowered by whatever still passed.
constexpr double FirstSampleMarginDb = 0.3;
constexpr int Rounds = 6;
// A song that would need more is noise under a few loud clicks.
constexpr double MostGainDb = 40.0;

}  // namespace

std::optional<SongLeveler::Result> SongLeveler::Level(std::span<float> samples, int channels,
                                                      int rate, std::string& error) {
    const auto measured = SongLoudness::Measure(samples, channels, rate, error);
    if (!measured) {
        return std::nullopt;
    }
    Result result;
    result.gainDb = SongLoudness::TargetLufs - measured->integratedLufs;
    if (measured->truePeakDb + result.gainDb <= SongLoudness::TruePeakCeilingDb) {
        const float gain = Factor(result.gainDb);
        std::transform(samples.begin(), samples.end(), samples.begin(),
                       [gain](float sample) { return sample * gain; });
        result.loudness = *measured;
        result.loudness.integratedLufs += result.gainDb;
        result.loudness.truePeakDb += result.gainDb;
        return result;
    }
    result.limited = true;
    double ceilingDb = SongLoudness::TruePeakCeilingDb - FirstSampleMarginDb;
    std::vector<float> limited(samples.size());
    // Limiting takes loudness away, the more the higher the gain: each round aims the gain by
    // how the loudness answered the last change (one step of the secant method).
    double lastGainDb = 0.0;
    double lastLufs = 0.0;
    for (int round = 0; round < Rounds; ++round) {
        std::copy(samples.begin(), samples.end(), limited.begin());
        LookaheadLimiter::Apply(limited, channels, rate, Factor(result.gainDb), Factor(ceilingDb));
        const auto now = SongLoudness::Measure(limited, channels, rate, error);
        if (!now) {
            return std::nullopt;
        }
        result.loudness = *now;
        const double shortfall = SongLoudness::TargetLufs - now->integratedLufs;
        const double over = now->truePeakDb - SongLoudness::TruePeakCeilingDb;
        if (std::abs(shortfall) <= LoudnessTolerance && over <= 0.0) {
            break;
        }
        double step = shortfall;
        if (round > 0 && now->integratedLufs != lastLufs) {
            const double answer = (now->integratedLufs - lastLufs) / (result.gainDb - lastGainDb);
            step = shortfall / std::clamp(answer, 0.1, 1.0);
        }
        lastGainDb = result.gainDb;
        lastLufs = now->integratedLufs;
        result.gainDb = std::min(result.gainDb + step, MostGainDb);
        ceilingDb -= std::max(0.0, over);
    }
    std::copy(limited.begin(), limited.end(), samples.begin());
    return result;
}

}  // namespace vt
