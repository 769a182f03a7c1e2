#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "platform/audio/AudioBus.h"
#include "platform/audio/Limiter.h"

namespace vt {

class AudioOutput;
class Engine;
class MixerVoice;

// Renders every audio source into the device's buffer: interleaved 16-bit stereo at the output
// rate. One per engine (engine.Service<Mixer>()); the device in use drives it, the headless
// device in step with the virtual clock, the SDL device from its audio thread. The sum of the
// sources goes through a limiter before it becomes 16-bit, so effects on top of a song never
// clip; a song playing alone comes out as it is.
//
// The mixer counts the frames it has rendered; that count is the audio clock. A source's
// playback position is what the mixer has rendered of it, and a delayed start is placed on the
// count: PlayDelayed(d) called when the count is n makes the source's first sample the one at
// frame n + round(d x rate), rate being the output rate. With the headless device the count moves
// only at the start of a frame, by exactly the frame's length, so within a frame the game sees
// positions that are exact to the sample.
//
// The lock guards the sources' state; the audio thread holds it only while it renders one block
// (microseconds), the main thread only while it changes or reads one source.
class Mixer {
public:
    static constexpr int kChannels = 2;

    explicit Mixer(Engine& engine);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    ~Mixer();

    int outputRate() const;
    // Set by the device once it knows the rate it plays at (44100 until then).
    void SetOutputRate(int rate);
    // The loudness of a group of sources, 0..1 (1 until set): the player's music and effects
    // volumes. It applies from the next block rendered.
    void SetBusGain(AudioBus bus, float gain);
    float busGain(AudioBus bus) const;
    // Frames rendered since the mixer was made.
    int64_t renderedFrames() const;
    // The output frame the listener hears at time now of the backend's clock: the output's
    // timestamp carried on to now, never past what is rendered; without a timestamp (no output,
    // or one that tells nothing), what is rendered less assumedLatency seconds.
    double HeardFrame(const AudioOutput* output, double now, double assumedLatency) const;

    // Device side: fills out (frames x kChannels samples) and moves the count on by frames.
    void Render(std::span<int16_t> out);
    // Off (the default), a song's block that is not decoded yet when it is due plays as silence:
    // a real-time device's thread never waits for a decode. A device in step with a virtual
    // clock turns it on, so that what it takes never depends on how busy the machine is.
    void SetWaitsForSamples(bool wait);

private:
    friend class AudioSource;

    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(mMutex); }
    void Add(MixerVoice& voice);
    void Remove(MixerVoice& voice);
    // Only with the lock held.
    int64_t renderedFramesLocked() const { return mRendered; }
    int outputRateLocked() const { return mOutputRate; }

    mutable std::mutex mMutex;
    std::vector<MixerVoice*> mVoices;
    std::vector<float> mAccumulator;
    int64_t mRendered = 0;
    int mOutputRate = 44100;
    bool mWaitsForSamples = false;
    std::array<float, kAudioBusCount> mBusGain{1.0f, 1.0f};
    Limiter mLimiter{mOutputRate};
};

}  // namespace vt
