#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/OutputClock.h"

namespace vt {

class Mixer;

// The sound card, through SDL2. SDL calls back on its own audio thread for each buffer, and the
// callback renders the mixer straight into it: the game thread and the audio thread meet only at
// the mixer's lock, which either side holds for microseconds. The latency reported is the time a
// rendered sample waits in SDL's buffer before it is heard; positions reported by the sources
// are what has been rendered, that much ahead of what is heard. SDL's "dummy" and "disk" drivers
// (SDL_AUDIODRIVER) run it without a sound card.
//
// In lockstep the device plays to the game's clock instead of the card's: the game hands out
// each frame's samples (Release) and waits until they are rendered (WaitRendered), as the
// headless device takes them, so a run of fixed frames drawn faster or slower than real time
// hears exactly its own frames (the disk driver then writes the run's sound, sample for sample).
//
// Where the sound is, SDL does not say: it is estimated from the callbacks (OutputClock), each of
// which finds one buffer still to be played, and a driver that takes faster than real time (the
// disk driver without delay) is heard no faster than the time since the device started. A
// callback that comes after the buffer must have run dry is an underrun: it is counted and
// logged, and the device asks the game's thread to reopen it with a buffer twice as long
// (GrowIfAsked). In lockstep the game's clock is the listener's, and what is rendered counts as
// heard.
class SdlAudioDevice : public AudioOutput {
public:
    struct Options {
        int frequency = 48000;
        int bufferFrames = 512;  // a power of two
        // Ignored on the dummy driver, which plays nothing and keeps to real time on its own.
        bool lockstep = false;
    };

    explicit SdlAudioDevice(Mixer& mixer) : mMixer(mixer) {}
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
    ~SdlAudioDevice() { Close(); }

    // Opens the default output and starts it; false, with a log line, if there is none.
    bool Open(const Options& options);
    bool Open() { return Open(Options{}); }
    void Close();

    bool isOpen() const { return mDevice != 0; }
    std::string name() const override { return mName; }
    // Estimated from the callbacks: what SDL took, less what its buffer still holds. None in
    // lockstep, where the game's clock is the listener's.
    std::optional<AudioTimestamp> timestamp() const override;
    int frequency() const override { return mFrequency; }
    int64_t underruns() const override { return mUnderruns.load(); }
    // Game side: reopens the device with a buffer twice as long after an underrun, up to a limit;
    // true if it did.
    bool GrowIfAsked();
    // Game side: reopens the device on the system's default output when that is no longer the
    // one playing (a headset plugged in, the device gone); true if it did.
    bool FollowDefault();
    int bufferFrames() const { return mBufferFrames; }
    double outputLatency() const;

    bool lockstep() const { return mLockstep; }
    // Game side, in lockstep: lets the device render frames more output frames.
    void Release(int64_t frames);
    // Game side, in lockstep: waits until every released frame is rendered. If the driver takes
    // nothing for timeoutSeconds, lockstep ends (with a log line) and false is returned.
    bool WaitRendered(double timeoutSeconds);

private:
    static void Callback(void* user, uint8_t* stream, int bytes);
    void RenderInStep(std::span<int16_t> out);

    Mixer& mMixer;
    std::atomic<bool> mLockstep = false;
    std::mutex mStepMutex;
    std::condition_variable mStepChanged;
    int64_t mReleased = 0;
    int64_t mRendered = 0;
    bool mClosing = false;
    // Set by the audio thread after each callback: frames taken.
    std::atomic<int64_t> mTaken = 0;
    int64_t mOpenedAt = 0;
    int64_t mTakenAtOpen = 0;
    OutputClock mClock;
    std::atomic<int64_t> mUnderruns = 0;
    std::atomic<bool> mGrowAsked = false;
    Options mOptions;
    std::string mName = "default";
    uint32_t mDevice = 0;
    int mFrequency = 0;
    int mBufferFrames = 0;
    bool mSubsystem = false;
};

}  // namespace vt
