/*
 * Carries out a scene object's playback by setting the state of one voice, which the mixer renders
 * block by block. Control calls change that voice under the mixer's lock, and queries read the
 * position the rendering has left in it. The first start that passes its checks joins the voice to
 * the mixer; before that, settings go to the voice without a lock. Samples given up by a stop or a
 * new start are released after the lock, so the audio thread does not wait for that.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MixerVoice.h"
#include "platform/audio/SpectrumAnalyzer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace vt {

AudioSource::AudioSource() : mVoice(std::make_unique<MixerVoice>()) {}

// Remove takes the mixer's lock, so a block being rendered is finished before the voice is
// destroyed.
AudioSource::~AudioSource() {
    if (mMixer)
        mMixer->Remove(*mVoice);
}

// The source joins the mixer on first use: a component cannot reach its engine until it is
// attached to an object.
Mixer& AudioSource::mixer() {
    if (!mMixer) {
        mMixer = &engine().Service<Mixer>();
        mMixer->Add(*mVoice);
    }
    return *mMixer;
}

// The mutex is not recursive: while this lock is held, only the mixer's Locked getters may be
// called, since the public ones would lock again.
std::unique_lock<std::mutex> AudioSource::LockVoice() const {
    // Until it has played, the voice is the source's alone and needs no lock.
    return mMixer ? mMixer->Lock() : std::unique_lock<std::mutex>();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == mClip)
        return;
    MixerVoice::SamplesPtr released;
    {
        auto lock = LockVoice();
        released = mVoice->Stop();
    }
    mClip = std::move(clip);
    // A seek made on the old clip must not count for the new one.
    mSeekedSinceStart = false;
}

void AudioSource::PlayDelayed(double seconds) {
    if (!mClip)
        return;
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source on " + gameObject().name());
        return;
    }
    if (!mClip->isLoaded()) {
        Log::Warning("Can not play " + mClip->name() + ": its audio data is unloaded");
        return;
    }
    Mixer& mix = mixer();
    MixerVoice::SamplesPtr released;  // let go of after the lock
    // One lock covers reading the count and placing the start, so no block can be rendered in
    // between and the delay is exact.
    auto lock = mix.Lock();
    // Half a second at 44100 Hz is 22050 frames: with the count at 1000 the clip's first sample
    // falls on frame 23050. A negative delay counts as none.
    const int64_t delay =
        std::llround(std::max(0.0, seconds) * static_cast<double>(mix.outputRateLocked()));
    const int64_t now = mix.renderedFramesLocked();
    if (mVoice->state == MixerVoice::State::Paused) {
        // The new delay replaces what was left of the old one; the position stays.
        mVoice->pausedDelay = delay;
        mVoice->UnPause(now);
    } else {
        // Playing again starts from the beginning, unless a position was set for this start.
        if (mVoice->state == MixerVoice::State::Playing && !mSeekedSinceStart)
            mVoice->position = 0;
        released =
            mVoice->Start(mClip->data(), mClip->frequency(), now + delay, mix.outputRateLocked());
    }
    mSeekedSinceStart = false;
}

void AudioSource::Pause() {
    auto lock = LockVoice();
    if (mMixer)
        mVoice->Pause(mMixer->renderedFramesLocked());
}

void AudioSource::UnPause() {
    auto lock = LockVoice();
    if (mMixer)
        mVoice->UnPause(mMixer->renderedFramesLocked());
}

void AudioSource::Stop() {
    MixerVoice::SamplesPtr released;
    auto lock = LockVoice();
    released = mVoice->Stop();
    mSeekedSinceStart = false;
}

bool AudioSource::isPlaying() const {
    auto lock = LockVoice();
    return mVoice->state == MixerVoice::State::Playing;
}

double AudioSource::time() const {
    if (!mClip)
        return 0;
    // The position counts parts of a frame, unit of them to one: 22050 x 48000 at unit 48000 is
    // frame 22050, or 0.5 s at 44100 Hz.
    auto lock = LockVoice();
    return static_cast<double>(mVoice->position) / static_cast<double>(mVoice->unit) /
           mClip->frequency();
}

double AudioSource::TimeAtFrame(double outputFrame) const {
    if (!mClip)
        return 0;
    auto lock = LockVoice();
    const double position = static_cast<double>(mVoice->position) /
                            static_cast<double>(mVoice->unit) / mClip->frequency();
    if (!mMixer || mVoice->state != MixerVoice::State::Playing)
        return position;
    // The position stands where the rendering stopped, or at the start while a delay runs.
    const int64_t reached = std::max(mMixer->renderedFramesLocked(), mVoice->startFrame);
    // With 96000 frames rendered at 48000 Hz and the position at 2 s, frame 91200 lies 4800 frames
    // back and gives 1.9 s. While a start from 0 is still 24000 frames away, the frame just
    // reached gives -0.5 s.
    const double heard =
        position - (static_cast<double>(reached) - outputFrame) / mMixer->outputRateLocked();
    // A looping clip that came round since that frame was heard in its last lap.
    const double length = static_cast<double>(mVoice->frames) / mClip->frequency();
    // In a 10 s loop -0.1 s becomes 9.9 s, and rounding up adds several lengths when the clip is
    // shorter than the gap. Frames before the start keep their negative wait.
    if (mVoice->loop && heard < 0 && outputFrame >= static_cast<double>(mVoice->startFrame) &&
        length > 0)
        return heard + length * std::ceil(-heard / length);
    return heard;
}

void AudioSource::SetTime(double seconds) {
    if (!mClip)
        return;
    SetTimeSamples(std::llround(seconds * mClip->frequency()));
}

int64_t AudioSource::timeSamples() const {
    auto lock = LockVoice();
    return mVoice->frame();
}

void AudioSource::SetTimeSamples(int64_t frame) {
    if (!mClip)
        return;
    // After Stop the voice holds no length, so the clip's is applied here. An empty clip gives 0
    // as the upper bound, since clamp needs one that is not below the lower.
    frame = std::clamp<int64_t>(frame, 0, std::max<int64_t>(0, mClip->samples() - 1));
    auto lock = LockVoice();
    mVoice->SetFrame(frame);
    // Tells PlayDelayed not to rewind a playing voice.
    mSeekedSinceStart = true;
}

float AudioSource::volume() const {
    auto lock = LockVoice();
    return mVoice->volume;
}

void AudioSource::SetVolume(float volume) {
    auto lock = LockVoice();
    mVoice->volume = std::clamp(volume, 0.0f, 1.0f);
}

AudioBus AudioSource::bus() const {
    auto lock = LockVoice();
    return mVoice->bus;
}

void AudioSource::SetBus(AudioBus bus) {
    auto lock = LockVoice();
    mVoice->bus = bus;
}

bool AudioSource::loop() const {
    auto lock = LockVoice();
    return mVoice->loop;
}

void AudioSource::SetLoop(bool loop) {
    auto lock = LockVoice();
    mVoice->loop = loop;
}

std::vector<float> AudioSource::GetSpectrumData(int bins, int channel, FFTWindow window) {
    std::vector<float> out(static_cast<size_t>(std::max(bins, 0)));
    GetSpectrumData(out, channel, window);
    return out;
}

void AudioSource::GetSpectrumData(std::span<float> bins, int channel, FFTWindow window) {
    // Cleared first, so that each early return leaves zeros.
    std::fill(bins.begin(), bins.end(), 0.0f);
    if (!SpectrumAnalyzer::IsValidSize(static_cast<int>(bins.size()))) {
        Log::Warning("Spectrum size " + std::to_string(bins.size()) +
                     " is not a power of two from 64 to 8192");
        return;
    }
    const int size = static_cast<int>(bins.size());
    if (!mAnalyzer || mAnalyzer->bins() != size || mAnalyzer->window() != window) {
        mAnalyzer = std::make_unique<SpectrumAnalyzer>(size, window);
    }
    if (!GatherRecent(mAnalyzer->input(), channel))
        return;
    mAnalyzer->Analyze(bins);
}

bool AudioSource::GatherRecent(std::span<float> recent, int channel) {
    if (!mMixer)
        return false;
    // What is heard now lies behind what the mixer has rendered by what the output still holds.
    const int64_t rendered = mMixer->renderedFrames();
    const double heard =
        mMixer->HeardFrame(engine().FindService<AudioOutput>(), engine().backend().Now(), 0);
    const double heldSeconds =
        std::max(0.0, static_cast<double>(rendered) - heard) / mMixer->outputRate();
    MixerVoice::SamplesPtr data;
    int64_t end = 0;
    int64_t frames = 0;
    int channels = 1;
    bool looping = false;
    float gain = 0;
    {
        auto lock = LockVoice();
        if (!mMixer || !mVoice->Sounding(mMixer->renderedFramesLocked()))
            return false;
        data = mVoice->data;
        // The held time is turned into clip frames: 0.05 s at 44100 Hz puts the end 2205 frames
        // before the voice's position.
        end = mVoice->frame() - std::llround(heldSeconds * mVoice->rate);
        frames = mVoice->frames;
        channels = mVoice->channels;
        looping = mVoice->loop;
        gain = mVoice->volume;
    }
    if (!data || channel < 0 || channel >= channels || frames <= 0)
        return false;
    // Brings 16-bit samples to a full scale of 1 with the source's volume: 16384 at volume 0.5
    // becomes 0.25. The bus gain is left out.
    const float scale = gain / 32768.0f;
    const int64_t count = static_cast<int64_t>(recent.size());
    PcmBlock block;
    for (int64_t i = 0; i < count; ++i) {
        int64_t at = end - count + i;
        if (at < 0) {
            // Before the clip's start only a loop has played anything: its previous round.
            if (!looping) {
                recent[i] = 0;
                continue;
            }
            // The remainder keeps its sign in C++, hence the added length: in a clip of 1000
            // frames, -1 becomes 999.
            at = ((at % frames) + frames) % frames;
        }
        if (!block.Holds(at))
            block = data->BlockAt(at);
        // What a block not decoded in time played was silence.
        recent[i] =
            block.Holds(at)
                ? scale *
                      (*block.samples)[static_cast<size_t>((at - block.first) * channels + channel)]
                : 0.0f;
    }
    return true;
}

}  // namespace vt
