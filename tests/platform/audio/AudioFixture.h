#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "support/EngineFixture.h"

namespace vt::test {

// A headless engine with one audio source, and clips whose samples tell where they come from:
// frame i of a ramp holds i + 1 (so silence is never mistaken for frame 0).
class AudioFixture : public EngineFixture {
protected:
    AudioFixture() : source(Create("Speaker").AddComponent<AudioSource>()) {}

    static std::shared_ptr<AudioClip> Ramp(int64_t frames, int rate = 44100, int channels = 1) {
        std::vector<int16_t> pcm(static_cast<size_t>(frames * channels));
        for (int64_t i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                pcm[i * channels + c] = static_cast<int16_t>((i % 30000 + 1) * (c == 0 ? 1 : -1));
            }
        }
        return AudioClip::Create("ramp", std::move(pcm), channels, rate);
    }

    Mixer& mixer() { return engine->Service<Mixer>(); }

    // Renders frames straight from the mixer, outside the frame loop; the left channel.
    std::vector<int16_t> RenderLeft(int frames) {
        std::vector<int16_t> stereo(static_cast<size_t>(frames) * Mixer::kChannels);
        mixer().Render(stereo);
        std::vector<int16_t> left(frames);
        for (int i = 0; i < frames; ++i)
            left[i] = stereo[i * Mixer::kChannels];
        return left;
    }

    AudioSource& source;
};

}  // namespace vt::test
