#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/audio/Mp3Decoder.h"

namespace vt {

// Decodes a long MPEG-1 layer III song in pieces side by side, one thread each, straight into the
// one buffer of the whole song, so that a five-minute song is ready in a fraction of the time one
// thread takes. The pieces start where Mp3Layout can start a decode, so they give the samples
// that a decode from the start gives, and depend only on the file, never on the machine's cores.
// Anything else (a song without a layout, a piece that does not come out whole) is left to the
// decode from the start: nothing is returned then, and nothing is logged.
class Mp3PieceDecoder {
public:
    static constexpr double kMinPieceSeconds = 20;
    static constexpr int kMaxPieces = 8;

    // The clip, or "cancelled" once cancel (may be null) is set; nothing when the song is not
    // one to decode in pieces.
    static std::optional<Mp3Decoder::Result> TryDecode(std::span<const uint8_t> bytes,
                                                       const std::string& name,
                                                       const Mp3Decoder::Limits& limits,
                                                       const std::atomic<bool>* cancel);
};

}  // namespace vt
