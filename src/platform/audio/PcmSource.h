#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vt {

// A stretch of a clip's samples: 16-bit PCM, channels interleaved, from clip frame first on.
struct PcmBlock {
    std::shared_ptr<const std::vector<int16_t>> samples;
    int64_t first = 0;
    int64_t frames = 0;

    bool Holds(int64_t frame) const { return samples && frame >= first && frame < first + frames; }
};

// The samples of a clip as the mixer reads them, a block at a time: held whole in memory (a
// sound effect, a short song), or decoded from the song's file as it plays (Mp3Stream), so that
// a long song costs its compressed size and a few seconds of samples. Shared between the clips
// of one song and the mixer; every member may be called from any thread.
class PcmSource {
public:
    PcmSource(int channels, int64_t frames) : mChannels(channels), mFrames(frames) {}
    PcmSource(const PcmSource&) = delete;
    PcmSource& operator=(const PcmSource&) = delete;
    virtual ~PcmSource() = default;

    int channels() const { return mChannels; }
    int64_t frames() const { return mFrames; }

    // The block that holds frame (0 <= frame < frames()), decoded now when it is not at hand; a
    // block with no samples only if the song's file fails where it decoded before.
    virtual PcmBlock BlockAt(int64_t frame) const = 0;
    // Says that a reader will soon reach frame and the frames after it, so that a source that
    // decodes as it plays has them ready before they are asked for.
    virtual void Prefetch(int64_t /*frame*/) const {}
    // All the samples, when they are held whole; null otherwise.
    virtual const std::vector<int16_t>* whole() const { return nullptr; }

private:
    int mChannels;
    int64_t mFrames;
};

}  // namespace vt
