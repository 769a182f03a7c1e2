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
//
// A source that makes its blocks as it plays makes them on a thread of its own, ahead of its
// readers: each reader (a voice) says where it will read on its own account, so that two
// voices of one song (the menu's preview and a run) both find their next blocks made.
class PcmSource {
public:
    PcmSource(int channels, int64_t frames) : mChannels(channels), mFrames(frames) {}
    PcmSource(const PcmSource&) = delete;
    PcmSource& operator=(const PcmSource&) = delete;
    virtual ~PcmSource() = default;

    int channels() const { return mChannels; }
    int64_t frames() const { return mFrames; }

    // The block that holds frame (0 <= frame < frames()) as it is at hand now: it never decodes
    // and never waits, so the audio thread may ask. A block not made yet comes without samples,
    // its place (first, frames) still set: the reader plays silence there.
    virtual PcmBlock BlockAt(int64_t frame) const = 0;
    // The same block once it is made, waited for when it is not: for a reader that may wait and
    // must hear every sample (a device in step with a virtual clock, a test, a tool).
    virtual PcmBlock AwaitBlock(int64_t frame) const { return BlockAt(frame); }

    // A new reader, a number to say where it reads with until EndReader.
    virtual int NewReader() const { return 0; }
    // The reader will soon reach frame and the frames after it.
    virtual void Prefetch(int /*reader*/, int64_t /*frame*/) const {}
    // The reader reads no more; what it was about to reach may go.
    virtual void EndReader(int /*reader*/) const {}

    // All the samples, when they are held whole; null otherwise.
    virtual const std::vector<int16_t>* whole() const { return nullptr; }

private:
    int mChannels;
    int64_t mFrames;
};

}  // namespace vt
