#include "tools/LookaheadLimiter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace vt {

namespace {

// The gain each frame needs on its own: 1 under the ceiling, less above it.
std::vector<float> NeededGains(std::span<const float> samples, std::size_t channels, float gain,
                               float ceiling) {
    std::vector<float> needed(samples.size() / channels, 1.0f);
    for (std::size_t frame = 0; frame < needed.size(); ++frame) {
        float peak = 0.0f;
        for (std::size_t c = 0; c < channels; ++c) {
            peak = std::max(peak, std::abs(samples[frame * channels + c] * gain));
        }
        if (peak > ceiling) {
            needed[frame] = ceiling / peak;
        }
    }
    return needed;
}

// At each frame, the smallest need of the frames from it to span - 1 ahead.
std::vector<float> LowestAhead(const std::vector<float>& needed, std::size_t span) {
    std::vector<float> lowest(needed.size());
    std::deque<std::size_t> window;  // frames ahead whose need may still be the lowest
    for (std::size_t i = needed.size(); i-- > 0;) {
        while (!window.empty() && needed[window.back()] >= needed[i]) {
            window.pop_back();
        }
        window.push_back(i);
        while (window.front() >= i + span) {
            window.pop_front();
        }
        lowest[i] = needed[window.front()];
    }
    return lowest;
}

}  // namespace

void LookaheadLimiter::Apply(std::span<float> samples, int channels, int rate, float gain,
                             float ceiling) {
    const auto count = static_cast<std::size_t>(channels);
    const auto span = std::max<std::size_t>(1, static_cast<std::size_t>(LookaheadSeconds * rate));
    std::vector<float> gains = LowestAhead(NeededGains(samples, count, gain, ceiling), span);
    // The release: the gain rises back towards 1 no faster than this, and never above the
    // lowest need ahead, so the smoothing below cannot lift a peak over the ceiling.
    const double rise = 1.0 - std::exp(-1.0 / (ReleaseSeconds * rate));
    double released = 1.0;
    for (float& g : gains) {
        released = std::min<double>(g, released + (1.0 - released) * rise);
        g = static_cast<float>(released);
    }
    // Averaged over the look-ahead, the gain eases down before a peak instead of stepping; each
    // frame's average is over values that already see that frame, so none exceeds its need.
    // Before the song starts the gain is taken to be its first frame's, which already sees the
    // peaks of the first span.
    const double first = gains.empty() ? 1.0 : gains.front();
    double sum = first * static_cast<double>(span);
    for (std::size_t frame = 0; frame < gains.size(); ++frame) {
        sum += gains[frame] - (frame >= span ? gains[frame - span] : first);
        const double average = sum / static_cast<double>(span);
        const auto applied = static_cast<float>(std::min<double>(average, 1.0)) * gain;
        for (std::size_t c = 0; c < count; ++c) {
            samples[frame * count + c] *= applied;
        }
    }
}

}  // namespace vt
