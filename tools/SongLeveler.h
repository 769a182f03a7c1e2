#pragma once

#include <optional>
#include <span>
#include <string>

#include "tools/SongLoudness.h"

namespace vt {

// Brings a rendered song to the game's one loudness (SongLoudness::TargetLufs) with its true
// peak under the ceiling. Most songs need one gain and nothing else; a song whose peaks stand
// too far over its loudness for that also has its loudest peaks limited (LookaheadLimiter), the
// gain and the limiter's ceiling found in a few rounds of measuring.
class SongLeveler {
public:
    struct Result {
        SongLoudness loudness;  // after levelling
        double gainDb = 0.0;
        bool limited = false;
    };

    // Interleaved floats of full scale 1, changed in place.
    static std::optional<Result> Level(std::span<float> samples, int channels, int rate,
                                       std::string& error);
};

}  // namespace vt
