#pragma once

#include <span>

namespace vt {

// Takes a rendered song's loudest peaks down to a ceiling and leaves the rest alone. It works on
// the whole song at once, so it sees each peak coming: the gain has eased down by the time the
// peak arrives (no sample overshoots, nothing is delayed) and eases back up over the release
// time. A solo piano's loudest chords stand 20 dB over its loudness; this is what lets such a
// song reach the game's loudness without clipping.
class LookaheadLimiter {
public:
    static constexpr double LookaheadSeconds = 0.003;
    static constexpr double ReleaseSeconds = 0.15;

    // Interleaved samples: each is multiplied by gain, then every frame whose loudest channel
    // would pass the ceiling (full scale 1) is brought down to it, both channels alike.
    static void Apply(std::span<float> samples, int channels, int rate, float gain, float ceiling);
};

}  // namespace vt
