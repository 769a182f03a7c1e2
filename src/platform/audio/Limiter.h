#pragma once

#include <span>

namespace vt {

// Keeps the mixer's output under full scale whatever plays at once: songs are mastered to leave
// about 1 dB of headroom, and effect sounds on top of them can pass full scale, which the int16
// conversion would otherwise clip hard. It works in place on interleaved stereo at the mixer's
// 16-bit scale (full scale is 32768), one gain for both channels so the stereo image holds.
//
// The signal is never delayed: the mixer's count of rendered frames is the audio clock, and the
// game places its notes on it to the sample. Without look-ahead the gain is set per sub-block of
// kSubBlockFrames from that sub-block's peak, so no sample of it can pass the ceiling; within one
// block it does look one sub-block ahead, so the gain eases down before a peak instead of
// stepping, and it steps only when a block starts louder than the gain allows.
//
// A gain that rose between the peaks of a loud low note would ripple with its waveform, which is
// heard as distortion; so the gain a peak asks for is held for at least kHoldSeconds, longer than
// half a period of the lowest bass, before it recovers smoothly. Hold and recovery together bring
// it back to unity within kReleaseSeconds of the last peak over the ceiling, from any depth.
//
// Nothing under the ceiling is changed: the ceiling is also the threshold. A softer knee would
// have to start below the loudest song peaks (-1 dBTP plus the MP3 decoder's overshoot leave
// under 1 dB), and then it would colour songs that play alone. A block whose samples all stay
// under the ceiling while the gain is at unity is left as it is, bit for bit.
class Limiter {
public:
    static constexpr int kChannels = 2;
    // Just under -0.3 dBFS (31655.6): rounded to int16, the output stays 1,112 steps short of
    // full scale, which leaves room for the peaks a DAC's reconstruction adds between samples.
    static constexpr float kCeiling = 31655.0f;
    // 0.73 ms at 44.1 kHz: the gain follows a drum hit closely, and what it costs per sub-block
    // is spread over 64 samples.
    static constexpr int kSubBlockFrames = 32;
    // Half a period of a 41 Hz note.
    static constexpr double kHoldSeconds = 0.012;
    // Much shorter and the gain would pump with the beat of the effects.
    static constexpr double kReleaseSeconds = 0.12;

    explicit Limiter(int rate);

    // Hold and release are timed in frames, so they follow the output rate.
    void SetRate(int rate);
    // Limits one block of interleaved stereo in place (an odd last sample is left out).
    void Process(std::span<float> samples);
    // What the next block starts from: 1 once fully recovered.
    float gain() const { return mGain; }

private:
    void Hold(float allowed);
    float Released(float gain) const;

    float mGain = 1.0f;
    float mDecay = 0.0f;
    // The least gain asked for in the sub-blocks of this hold window and of the one before:
    // a peak is held for between one and two windows, at a cost that does not grow with them.
    float mHeldNow = 1.0f;
    float mHeldBefore = 1.0f;
    int mHoldSubBlocks = 1;
    int mHoldCount = 0;
};

}  // namespace vt
