#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vt {

// Decodes an MP3 file held in memory into a clip (libmpg123, fed from the bytes; no temporary
// files), at the stream's own rate and channels. Damaged input yields no clip: empty, too large,
// not MPEG audio, cut short of the length its header announces, or longer than the limit. The
// limits are checked before the samples are allocated, so a hostile file cannot make the game
// ask for gigabytes. Decoding takes about a thousandth of the song's length on one thread (a long
// song is decoded in pieces on several, see Mp3PieceDecoder): callers on the main thread go
// through AudioDecoder, which decodes on a worker thread.
class Mp3Decoder {
public:
    struct Limits {
        size_t maxInputBytes = size_t{96} << 20;
        double maxSeconds = 20 * 60;
        // Long MPEG-1 songs decode in pieces side by side (Mp3PieceDecoder); off, every song
        // decodes from start to end on one thread.
        bool inPieces = true;
        // Long MPEG-1 songs are decoded as they play (Mp3Stream), holding the file instead of
        // its samples; off, every song is decoded whole. Only TryOpen streams.
        bool stream = false;
    };
    struct Result {
        std::shared_ptr<AudioClip> clip;  // null on failure
        std::string error;                // why, when clip is null
    };

    // Null and one log line naming the clip on failure.
    static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes,
                                             const std::string& name);
    static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes,
                                             const std::string& name, const Limits& limits);
    // The same without logging; cancel (may be null) stops a decode early, for a shutdown.
    static Result TryDecode(std::span<const uint8_t> bytes, const std::string& name,
                            const Limits& limits, const std::atomic<bool>* cancel = nullptr);
    // TryDecode for a file the clip may keep: with limits.stream, a long song becomes a clip
    // decoded as it plays, which holds the bytes.
    static Result TryOpen(std::vector<uint8_t> bytes, const std::string& name, const Limits& limits,
                          const std::atomic<bool>* cancel = nullptr);
};

}  // namespace vt
