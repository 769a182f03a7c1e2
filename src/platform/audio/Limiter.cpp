#include "platform/audio/Limiter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vt {
namespace {

constexpr int kSubBlock = Limiter::kSubBlockFrames;
constexpr int kSubBlockSamples = kSubBlock * Limiter::kChannels;

// The gain heads for a point this far above unity and stops at unity: an exponential recovery,
// smooth like a one-pole release, that lands on exactly 1 in a bounded time rather than creeping
// towards it for ever (the bit-exact path needs exactly 1).
constexpr double kOvershoot = 0.05;

// The gain aimed at sits this much under the one that would put the peak on the ceiling, so the
// float rounding in the ramp and the multiply (a few parts in 10^7) cannot carry a sample past it.
constexpr float kMargin = 0.99999f;

// Where each sample of a full sub-block lies along its gain ramp; both samples of a frame share
// the step, which keeps the channels linked and the ramp loop free of index arithmetic.
constexpr std::array<float, kSubBlockSamples> kRamp = [] {
    std::array<float, kSubBlockSamples> ramp{};
    for (int i = 0; i < kSubBlockSamples; ++i)
        ramp[i] = static_cast<float>(i / Limiter::kChannels) / kSubBlock;
    return ramp;
}();

// In eight lanes, which the compiler turns into vector code.
float PeakOf(const float* samples, int count) {
    std::array<float, 8> lanes{};
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int j = 0; j < 8; ++j)
            lanes[j] = std::max(lanes[j], std::fabs(samples[i + j]));
    }
    float peak = 0;
    for (; i < count; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    for (float lane : lanes)
        peak = std::max(peak, lane);
    return peak;
}

// The largest gain that keeps a sub-block of this peak under the ceiling.
float Allowed(float peak) {
    return peak > Limiter::kCeiling ? Limiter::kCeiling / peak * kMargin : 1.0f;
}

// Moves the gain from start to end across the sub-block. Either way every sample gets at most
// max(start, end), which the caller has made safe for this sub-block's peak.
void Apply(float* samples, int frames, float start, float end) {
    if (start == 1.0f && end == 1.0f)
        return;
    if (frames == kSubBlock) {
        const float delta = end - start;
        for (int i = 0; i < kSubBlockSamples; ++i)
            samples[i] *= start + delta * kRamp[i];
        return;
    }
    const float step = (end - start) / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        const float gain = start + step * static_cast<float>(i);
        samples[2 * i] *= gain;
        samples[2 * i + 1] *= gain;
    }
}

}  // namespace

Limiter::Limiter(int rate) {
    SetRate(rate);
}

void Limiter::SetRate(int rate) {
    if (rate <= 0)
        return;
    const double subBlocksPerSecond = static_cast<double>(rate) / kSubBlock;
    mHoldSubBlocks = std::max(2, static_cast<int>(std::ceil(kHoldSeconds * subBlocksPerSecond)));
    // A peak is held for up to two windows; the recovery gets what is left. Each sub-block
    // shrinks the gain's distance to the aim point 1 + o by the decay, timed so that even from a
    // gain of 0 the distance is down to o, the gain at unity, when that time is up.
    const double recovery =
        std::max(kReleaseSeconds - 2 * mHoldSubBlocks / subBlocksPerSecond, 1 / subBlocksPerSecond);
    const double timeConstant = recovery / std::log((1 + kOvershoot) / kOvershoot);
    mDecay = static_cast<float>(std::exp(-1 / (timeConstant * subBlocksPerSecond)));
}

void Limiter::Hold(float allowed) {
    mHeldNow = std::min(mHeldNow, allowed);
    if (++mHoldCount == mHoldSubBlocks) {
        mHeldBefore = mHeldNow;
        mHeldNow = 1.0f;
        mHoldCount = 0;
    }
}

float Limiter::Released(float gain) const {
    constexpr float kAim = static_cast<float>(1 + kOvershoot);
    return std::min(1.0f, kAim - (kAim - gain) * mDecay);
}

void Limiter::Process(std::span<float> samples) {
    const int frames = static_cast<int>(samples.size() / kChannels);
    float* data = samples.data();
    if (frames == 0)
        return;
    // At unity the hold windows hold nothing either, so a quiet block has nothing to change.
    if (mGain == 1.0f && PeakOf(data, frames * kChannels) <= kCeiling)
        return;

    // Each sub-block's peak is held one sub-block early, so the gain has eased down by the time
    // it gets there. A block that starts louder than the gain left by the last one allows is the
    // one place the gain steps; everywhere else it moves in ramps.
    const int count = (frames + kSubBlock - 1) / kSubBlock;
    auto length = [&](int k) { return std::min(kSubBlock, frames - k * kSubBlock); };
    Hold(Allowed(PeakOf(data, length(0) * kChannels)));
    float start = std::min({mGain, mHeldNow, mHeldBefore});
    for (int k = 0; k < count; ++k) {
        float* sub = data + k * kSubBlockSamples;
        if (k + 1 < count)
            Hold(Allowed(PeakOf(sub + kSubBlockSamples, length(k + 1) * kChannels)));
        const float end = std::min({Released(start), mHeldNow, mHeldBefore});
        Apply(sub, length(k), start, end);
        start = end;
    }
    mGain = start;
}

}  // namespace vt
