#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vt {

// A sound held in memory as 16-bit PCM, channels interleaved: a decoded song or a sound effect.
// Clips are shared (an audio source and the loader may both hold one); the samples themselves
// are held once and handed to the mixer by reference, so a 4-minute stereo song costs its 42 MB
// and no more. UnloadAudioData frees the samples while keeping the clip's description, as the
// menu does when one preview replaces another. Used from the main thread; the mixer keeps its
// own reference to the samples of a clip that is playing.
class AudioClip {
public:
    using Samples = std::vector<int16_t>;

    // Null, with a log line, unless there are one or two channels, a positive rate and whole
    // frames.
    static std::shared_ptr<AudioClip> Create(std::string name, Samples samples, int channels,
                                             int frequency);
    // Another clip of samples that a clip already holds: the samples stay in memory once, and each
    // clip lets go of them on its own (UnloadAudioData). Null as Create, or when samples is null.
    static std::shared_ptr<AudioClip> Create(std::string name,
                                             std::shared_ptr<const Samples> samples, int channels,
                                             int frequency);

    const std::string& name() const { return mName; }
    int channels() const { return mChannels; }
    int frequency() const { return mFrequency; }
    // Length in frames (one sample per channel each), as decoded; kept after unloading.
    int64_t samples() const { return mFrames; }
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(mFrames) / mFrequency; }

    bool isLoaded() const { return mSamples != nullptr; }
    void UnloadAudioData() { mSamples.reset(); }
    // The interleaved samples, or null once unloaded.
    const std::shared_ptr<const Samples>& data() const { return mSamples; }

private:
    AudioClip(std::string name, std::shared_ptr<const Samples> samples, int channels,
              int frequency);

    std::string mName;
    std::shared_ptr<const Samples> mSamples;
    int mChannels;
    int mFrequency;
    int64_t mFrames;
};

}  // namespace vt
