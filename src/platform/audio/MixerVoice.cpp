#include "platform/audio/MixerVoice.h"

#include <algorithm>
#include <utility>

namespace vt {

MixerVoice::SamplesPtr MixerVoice::Start(SamplesPtr samples, int clipChannels, int clipRate,
                                         int64_t start, int outputRate) {
    SamplesPtr old = std::exchange(data, std::move(samples));
    SetUnit(outputRate);
    channels = clipChannels;
    rate = clipRate;
    frames = data ? static_cast<int64_t>(data->size()) / clipChannels : 0;
    if (frame() >= frames)
        position = 0;
    startFrame = start;
    pausedDelay = 0;
    state = frames > 0 ? State::Playing : State::Stopped;
    return old;
}

void MixerVoice::Pause(int64_t now) {
    if (state != State::Playing)
        return;
    pausedDelay = std::max<int64_t>(0, startFrame - now);
    state = State::Paused;
}

void MixerVoice::UnPause(int64_t now) {
    if (state != State::Paused)
        return;
    startFrame = now + pausedDelay;
    pausedDelay = 0;
    state = State::Playing;
}

MixerVoice::SamplesPtr MixerVoice::Stop() {
    state = State::Stopped;
    position = 0;
    pausedDelay = 0;
    frames = 0;
    return std::exchange(data, nullptr);
}

void MixerVoice::SetFrame(int64_t frame) {
    frame = std::max<int64_t>(0, frame);
    if (frames > 0)
        frame = std::min(frame, frames - 1);
    position = frame * unit;
}

void MixerVoice::SetUnit(int outputRate) {
    if (outputRate == unit)
        return;
    position = position / unit * outputRate;
    unit = outputRate;
}

void MixerVoice::Mix(float* out, int count, int64_t blockStart, int outputRate) {
    if (state != State::Playing || !data)
        return;
    const int64_t begin = std::max<int64_t>(0, startFrame - blockStart);
    if (begin >= count)
        return;
    out += begin * 2;
    count -= static_cast<int>(begin);
    SetUnit(outputRate);
    if (rate == unit && position % unit == 0) {
        MixDirect(out, count, volume);
    } else {
        MixResampled(out, count, volume);
    }
}

bool MixerVoice::Wrap() {
    if (loop) {
        position -= frames * unit;
        return true;
    }
    state = State::Stopped;
    position = 0;
    return false;
}

int MixerVoice::MixDirect(float* out, int count, float gain) {
    const int16_t* pcm = data->data();
    int done = 0;
    while (done < count) {
        if (frame() >= frames && !Wrap())
            return done;
        const int64_t at = frame();
        const int run = static_cast<int>(std::min<int64_t>(count - done, frames - at));
        float* dst = out + done * 2;
        if (channels == 1) {
            const int16_t* src = pcm + at;
            for (int i = 0; i < run; ++i) {
                const float s = gain * src[i];
                dst[2 * i] += s;
                dst[2 * i + 1] += s;
            }
        } else {
            const int16_t* src = pcm + at * 2;
            for (int i = 0; i < run * 2; ++i)
                dst[i] += gain * src[i];
        }
        done += run;
        position += run * unit;
    }
    return done;
}

int MixerVoice::MixResampled(float* out, int count, float gain) {
    const int16_t* pcm = data->data();
    const float perUnit = 1.0f / static_cast<float>(unit);
    for (int i = 0; i < count; ++i) {
        if (frame() >= frames && !Wrap())
            return i;
        const int64_t at = frame();
        const int64_t next = at + 1 < frames ? at + 1 : (loop ? 0 : at);
        const float t = static_cast<float>(position % unit) * perUnit;
        for (int c = 0; c < 2; ++c) {
            const int channel = channels == 1 ? 0 : c;
            const float a = pcm[at * channels + channel];
            const float b = pcm[next * channels + channel];
            out[2 * i + c] += gain * (a + (b - a) * t);
        }
        position += rate;
    }
    return count;
}

}  // namespace vt
