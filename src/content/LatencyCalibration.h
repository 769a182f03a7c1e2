#pragma once

#include <optional>
#include <vector>

namespace vt {

// The maths of the tap-along calibration: a click on every beat at 100 beats a minute for 16
// beats, the player tapping along. Each tap is compared with the nearest beat; the median of
// those differences, after the taps far from the rest are dropped, is how late the player hears
// the sound (or early, below 0): the audio offset. Times are seconds on the click track's own
// time line (its position when the tap came), so the offset covers everything between the
// mixer and the player's finger. Too few taps that agree give no offset.
class LatencyCalibration {
public:
    static constexpr double kBeatsPerMinute = 100;
    static constexpr int kBeats = 16;
    static constexpr double kBeatSeconds = 60.0 / kBeatsPerMinute;
    // The first click comes this long after the track starts, to give the player a moment.
    static constexpr double kFirstBeat = 1.0;
    // A tap further than this from the median of all taps is a slip, not a measure.
    static constexpr double kOutlierSeconds = 0.08;
    // The fewest taps that must remain for an offset.
    static constexpr int kMinTaps = 8;

    // The time of beat i (0-based) on the click track.
    static double BeatTime(int index) { return kFirstBeat + index * kBeatSeconds; }
    // The whole track: the last beat and a beat's time after it, for late taps.
    static double Length() { return BeatTime(kBeats - 1) + kBeatSeconds; }

    void AddTap(double trackTime) { mTaps.push_back(trackTime); }
    void Clear() { mTaps.clear(); }
    int tapCount() const { return static_cast<int>(mTaps.size()); }

    // Each tap's distance from its nearest beat, in tap order.
    std::vector<double> Deviations() const;
    // The taps kept once the outliers are dropped.
    int keptCount() const;
    // The offset in whole milliseconds; none with fewer than kMinTaps kept taps.
    std::optional<int> OffsetMs() const;

private:
    std::vector<double> Kept() const;

    std::vector<double> mTaps;
};

}  // namespace vt
