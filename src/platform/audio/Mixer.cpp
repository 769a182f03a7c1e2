#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerVoice.h"

namespace vt {
namespace {

// Rounded half away from zero, so that a source at half volume halves its samples exactly; in
// blocks of eight, which the compiler turns into vector code.
int16_t ToSample(float value) {
    const float s = std::clamp(value, -32768.0f, 32767.0f);
    return static_cast<int16_t>(s + std::copysign(0.5f, s));
}

void ToPcm(const float* in, int16_t* out, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int j = 0; j < 8; ++j)
            out[i + j] = ToSample(in[i + j]);
    }
    for (; i < count; ++i)
        out[i] = ToSample(in[i]);
}

}  // namespace

Mixer::Mixer(Engine& /*engine*/) {
    // Room for the largest block a device asks for, so the audio thread need not allocate.
    mAccumulator.resize(8192 * kChannels);
}

Mixer::~Mixer() = default;

int Mixer::outputRate() const {
    auto lock = Lock();
    return mOutputRate;
}

void Mixer::SetOutputRate(int rate) {
    if (rate <= 0)
        return;
    auto lock = Lock();
    mOutputRate = rate;
    mLimiter.SetRate(rate);
}

int64_t Mixer::renderedFrames() const {
    auto lock = Lock();
    return mRendered;
}

double Mixer::HeardFrame(const AudioOutput* output, double now, double assumedLatency) const {
    const std::optional<AudioTimestamp> stamp = output ? output->timestamp() : std::nullopt;
    const int64_t rendered = renderedFrames();
    if (!stamp || output->frequency() <= 0)
        return static_cast<double>(rendered) - assumedLatency * outputRate();
    const double heard =
        static_cast<double>(stamp->frame) + (now - stamp->seconds) * output->frequency();
    return std::min(heard, static_cast<double>(rendered));
}

void Mixer::Add(MixerVoice& voice) {
    auto lock = Lock();
    mVoices.push_back(&voice);
}

void Mixer::Remove(MixerVoice& voice) {
    auto lock = Lock();
    std::erase(mVoices, &voice);
}

void Mixer::SetBusGain(AudioBus bus, float gain) {
    auto lock = Lock();
    mBusGain[static_cast<size_t>(bus)] = std::clamp(gain, 0.0f, 1.0f);
}

float Mixer::busGain(AudioBus bus) const {
    auto lock = Lock();
    return mBusGain[static_cast<size_t>(bus)];
}

void Mixer::SetWaitsForSamples(bool wait) {
    auto lock = Lock();
    mWaitsForSamples = wait;
}

void Mixer::Render(std::span<int16_t> out) {
    const int frames = static_cast<int>(out.size() / kChannels);
    auto lock = Lock();
    if (mAccumulator.size() < out.size())
        mAccumulator.resize(out.size());
    float* acc = mAccumulator.data();
    std::fill_n(acc, frames * kChannels, 0.0f);
    for (MixerVoice* voice : mVoices)
        voice->Mix(acc, frames, mRendered, mOutputRate, mBusGain[static_cast<size_t>(voice->bus)],
                   mWaitsForSamples);
    mRendered += frames;
    // Effects on top of a song can pass full scale; the limiter brings the sum back under it
    // without delaying anything, so the clock above stays the position of what is heard.
    mLimiter.Process(std::span(acc, static_cast<size_t>(frames) * kChannels));
    ToPcm(acc, out.data(), frames * kChannels);
}

}  // namespace vt
