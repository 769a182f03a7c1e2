#pragma once

#include <optional>
#include <vector>

namespace vt {

// The maths of the tap-along calibration: a click on every beat at 50 beats a minute for 12
// beats, the player tapping along. Each tap is compared with the nearest beat; the median of
// those differences, after the taps far from the rest are dropped, is how late the player hears
// the sound (or early, below 0): the audio offset. The clicks are 1.2 s apart so that a tap up
// to the whole offset range late (or early) is still nearest its own click, with room for the
// player's unsteadiness: at a quicker beat a tap more than half a beat late would read as the
// next click's early one. Times are seconds on the click track's own time line, its position
// heard when the tap came (as the output says, when it tells), so the offset covers what the
// output does not tell and the way to the finger. Too few taps that agree give no offset.
class LatencyCalibration {
public:
    static constexpr double kBeatsPerMinute = 50;
    static constexpr int kBeats = 12;
    static constexpr double kBeatSeconds = 60.0 / kBeatsPerMinute;
    // The first click comes this long after the track starts, to give the player a moment.
    static constexpr double kFirstBeat = 1.0;
    // A tap further than this from the median of all taps is a slip, not a measure.
    static constexpr double kOutlierSeconds = 0.08;
    // The fewest taps that must remain for an offset.
    static constexpr int kMinTaps = 8;

    // The time of beat i (0-based) on the click track.
    static double BeatTime(int index) { return kFirstBeat + index * kBeatSeconds; }
    // The whole track: the last beat and a beat's time after it, for late taps (a beat is more
    // than the latest offset).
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
