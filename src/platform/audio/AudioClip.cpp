#include "platform/audio/AudioClip.h"

#include "platform/engine/Log.h"

namespace vt {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, Samples samples, int channels,
                                             int frequency) {
    if (channels < 1 || channels > 2 || frequency <= 0 || samples.size() % channels != 0) {
        Log::Warning("Audio clip " + name + " rejected: " + std::to_string(channels) +
                     " channels at " + std::to_string(frequency) + " Hz with " +
                     std::to_string(samples.size()) + " samples");
        return nullptr;
    }
    auto shared = std::make_shared<const Samples>(std::move(samples));
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(shared), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name,
                                             std::shared_ptr<const Samples> samples, int channels,
                                             int frequency) {
    if (!samples || channels < 1 || channels > 2 || frequency <= 0 ||
        samples->size() % channels != 0) {
        Log::Warning("Audio clip " + name + " rejected: no samples to share, or " +
                     std::to_string(channels) + " channels at " + std::to_string(frequency) +
                     " Hz");
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

AudioClip::AudioClip(std::string name, std::shared_ptr<const Samples> samples, int channels,
                     int frequency)
    : mName(std::move(name)),
      mSamples(std::move(samples)),
      mChannels(channels),
      mFrequency(frequency),
      mFrames(mSamples ? static_cast<int64_t>(mSamples->size()) / channels : 0) {}

}  // namespace vt
