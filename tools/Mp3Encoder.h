#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vt {

// Encodes a rendered song as the game's MP3 with the LAME library: variable bit rate at quality
// 4, joint stereo, at the rate it was rendered at. The file starts with LAME's tag frame, which
// tells the decoder the encoder's delay and padding, so the decoded song starts on its first
// sample and the notes stay on their beats.
class Mp3Encoder {
public:
    // Interleaved stereo floats of full scale 1.
    static std::optional<std::vector<std::uint8_t>> Encode(std::span<const float> samples, int rate,
                                                           std::string& error);
};

}  // namespace vt
