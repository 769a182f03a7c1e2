#pragma once

#include <sys/types.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/audio/Mp3Decoder.h"

namespace vt {

// What decoding a song from anywhere in it takes: one pass over its frame headers (libmpg123's
// index of the frames), the format and the samples trimmed off its front. Any stretch of samples
// can then be decoded on its own, on any thread: a decode that starts on a frame that is a
// multiple of kFrameStep decodes kFrameStep frames ahead of it (the bit reservoir and the
// filters' state), and so gives the samples that a decode from the start gives. Only MPEG-1
// layer III songs of at least kMinSeconds whose frames match their length header have a layout.
// The survey reads frame headers only: a stretch whose frames do not decode, or change the
// song's rate or channels, is found when that stretch is decoded, and the rest still decodes.
class Mp3Layout {
public:
    static constexpr int kFrameStep = 16;
    static constexpr double kMinSeconds = 40;

    // Nothing when the song is not one to decode in stretches.
    static std::optional<Mp3Layout> Survey(std::span<const uint8_t> bytes,
                                           const Mp3Decoder::Limits& limits);

    // Decodes samples [from, to) into out; false unless they all came in the song's format.
    // Stops early once failed or cancel (either may be null) is set.
    bool Decode(std::span<const uint8_t> bytes, int64_t from, int64_t to, int16_t* out,
                const std::atomic<bool>* cancel, const std::atomic<bool>* failed) const;

    // A decode that goes on where it stopped: a stretch that begins where the last one ended
    // needs no lead-in, so a song played through decodes each of its frames once. Any other
    // stretch, and the one after a stretch that failed, begins afresh. One thread at a time; the
    // layout and the bytes must outlive it.
    class Reader {
    public:
        Reader(const Mp3Layout& layout, std::span<const uint8_t> bytes);
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        ~Reader();

        // As Mp3Layout::Decode.
        bool Decode(int64_t from, int64_t to, int16_t* out, const std::atomic<bool>* cancel,
                    const std::atomic<bool>* failed = nullptr);

    private:
        struct State;
        bool Begin(int64_t from);

        const Mp3Layout& mLayout;
        std::span<const uint8_t> mBytes;
        std::unique_ptr<State> mState;
        int64_t mAt = -1;  // where the handle stands, or -1 when it must begin afresh
    };

    // The first sample of the song's MPEG frame number frame (0 for the first frame).
    int64_t FrameStart(int64_t frame) const;
    // MPEG frames in the song.
    int64_t mpegFrames() const { return (length + trimmed) / samplesPerFrame; }

    long rate = 0;
    int channels = 0;
    int64_t length = 0;  // frames of samples, as the song's header announces them
    long samplesPerFrame = 0;
    long trimmed = 0;  // samples taken off the front (the encoder's and the decoder's delay)

private:
    std::vector<off_t> mIndex;
    off_t mIndexStep = 0;
};

}  // namespace vt
