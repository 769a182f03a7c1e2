/*
 * Turns taps into one offset through two medians. Deviations measures each tap against a beat,
 * Kept drops those far from the median of all, and OffsetMs takes the median of what is left.
 * Nothing is cached, so each call works from the taps as they are now.
 */
#include "content/LatencyCalibration.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Needs at least one value; Kept and OffsetMs check for that before they call it.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

std::vector<double> LatencyCalibration::Deviations() const {
    std::vector<double> deviations;
    deviations.reserve(mTaps.size());
    for (const double tap : mTaps) {
        const double beat = std::round((tap - kFirstBeat) / kBeatSeconds);
        // A tap before the first beat or after the last is measured against that end beat: one at
        // 0.2 s rounds to beat -1, becomes beat 0 and deviates by -0.8 s.
        const int index = std::clamp(static_cast<int>(beat), 0, kBeats - 1);
        deviations.push_back(tap - BeatTime(index));
    }
    return deviations;
}

std::vector<double> LatencyCalibration::Kept() const {
    const std::vector<double> deviations = Deviations();
    if (deviations.empty())
        return {};
    const double middle = Median(deviations);
    std::vector<double> kept;
    for (const double deviation : deviations) {
        if (std::abs(deviation - middle) <= kOutlierSeconds)
            kept.push_back(deviation);
    }
    return kept;
}

int LatencyCalibration::keptCount() const {
    return static_cast<int>(Kept().size());
}

std::optional<int> LatencyCalibration::OffsetMs() const {
    const std::vector<double> kept = Kept();
    if (static_cast<int>(kept.size()) < kMinTaps)
        return std::nullopt;
    return static_cast<int>(std::lround(Median(kept) * 1000));
}

}  // namespace vt
