#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/PcmSource.h"

namespace vt {

// A sound as 16-bit PCM, channels interleaved: a decoded song or a sound effect. Its samples
// (a PcmSource) are held whole in memory, or, for a long song, decoded from its file as it plays
// (Mp3Stream). Clips are shared (an audio source and the loader may both hold one); the samples
// themselves are held once and handed to the mixer by reference. UnloadAudioData lets go of the
// samples while keeping the clip's description, as the menu does when one preview replaces
// another. Used from the main thread; the mixer keeps its own reference to the samples of a clip
// that is playing.
class AudioClip {
public:
    using Samples = std::vector<int16_t>;
    using Source = std::shared_ptr<const PcmSource>;

    // Null, with a log line, unless there are one or two channels, a positive rate and whole
    // frames.
    static std::shared_ptr<AudioClip> Create(std::string name, Samples samples, int channels,
                                             int frequency);
    // A clip of samples that a clip already holds, or of a song decoded as it plays: the samples
    // stay in memory once, and each clip lets go of them on its own (UnloadAudioData). Null as
    // Create, or when samples is null.
    static std::shared_ptr<AudioClip> Create(std::string name, Source samples, int frequency);

    const std::string& name() const { return mName; }
    int channels() const { return mChannels; }
    int frequency() const { return mFrequency; }
    // Length in frames (one sample per channel each), as decoded; kept after unloading.
    int64_t samples() const { return mFrames; }
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(mFrames) / mFrequency; }

    bool isLoaded() const { return mSamples != nullptr; }
    void UnloadAudioData() { mSamples.reset(); }
    // The samples, or null once unloaded.
    const Source& data() const { return mSamples; }

private:
    AudioClip(std::string name, Source samples, int channels, int frequency);

    std::string mName;
    Source mSamples;
    int mChannels;
    int mFrequency;
    int64_t mFrames;
};

}  // namespace vt
