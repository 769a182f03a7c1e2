#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioBus.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/PcmSource.h"

namespace vt {

// One audio source as the mixer sees it: the samples it plays, where it is in them, when it
// starts and how loud it is. Every member is guarded by the mixer's lock; the mixer renders it on
// the device's thread, the audio source changes it on the main thread.
//
// The position counts in steps of 1/unit of a clip frame, unit being the output rate: each output
// frame moves it on by exactly the clip's rate, so a clip at another rate than the device's keeps
// its place without rounding drift. Start times are device frames on the mixer's own count of
// rendered frames, which is what makes a delayed start exact to the sample.
//
// The samples come a block at a time from the clip's PcmSource; the voice keeps the block it
// reads and the one before (interpolation reads across the seam), and tells the source where it
// goes, as a reader of its own, so that a song decoded as it plays has its next blocks ready. A
// block that is not ready when the voice reaches it plays as silence (the audio thread never
// waits for a decode), and is asked for again at the next block of output; a mixer in step with
// a virtual clock may wait for it instead (mayWait).
class MixerVoice {
public:
    using SamplesPtr = AudioClip::Source;
    enum class State { Stopped, Playing, Paused };

    MixerVoice() = default;
    MixerVoice(const MixerVoice&) = delete;
    MixerVoice& operator=(const MixerVoice&) = delete;
    ~MixerVoice();

    // Begins playing data (a clip's samples) at the current position once the mixer's count
    // reaches startFrame. Returns the samples held before, to be released outside the lock.
    SamplesPtr Start(SamplesPtr data, int rate, int64_t startFrame, int outputRate);
    // Pausing keeps both the position and what is left of a delay not yet run out.
    void Pause(int64_t now);
    void UnPause(int64_t now);
    // Back to the beginning, silent; returns the samples to release outside the lock.
    SamplesPtr Stop();
    void SetFrame(int64_t frame);  // clamped to the clip when its samples are known

    // True once the sound is audible: playing, and any delay has run out by frame now.
    bool Sounding(int64_t now) const { return state == State::Playing && now >= startFrame; }
    int64_t frame() const { return position / unit; }

    // Adds this voice to a block of interleaved stereo that begins at device frame blockStart.
    void Mix(float* out, int frames, int64_t blockStart, int outputRate, float busGain = 1,
             bool mayWait = false);

    State state = State::Stopped;
    SamplesPtr data;
    int channels = 1;
    int rate = 0;
    int64_t frames = 0;
    int64_t position = 0;
    int64_t unit = 44100;
    int64_t startFrame = 0;
    int64_t pausedDelay = 0;
    float volume = 1;
    AudioBus bus = AudioBus::Effects;
    bool loop = false;

private:
    // The samples of a clip frame (0 <= frame < frames); the frames after it up to until are in
    // the same block. Null when the block is not ready: up to until it plays as silence.
    const int16_t* Samples(int64_t frame, int64_t& until);
    // Tells the samples where this voice reads, as a reader of its own.
    void Reach(int64_t frame);
    void LeaveSamples();
    // Each returns how many frames it filled; fewer than asked when a clip without loop ends.
    int MixDirect(float* out, int count, float gain);
    int MixResampled(float* out, int count, float gain);
    void SetUnit(int outputRate);
    bool Wrap();  // at the end of the clip: back to its start if looping, else finished

    PcmBlock mBlock;
    PcmBlock mSpare;
    int mReader = 0;
    bool mMayWait = false;
    // The block found not ready in this block of output, not asked for again until the next.
    PcmBlock mMissed;
    bool mMissing = false;
};

}  // namespace vt
