/*
 * Builds clips from raw samples or from a shared source, checking the format before the private
 * constructor runs. Raw samples are first wrapped in a source that holds them whole, so both ways
 * end the same.
 */
#include "platform/audio/AudioClip.h"

#include "platform/engine/Log.h"

namespace vt {
namespace {

// Samples held whole: one block of the whole clip.
class HeldPcm : public PcmSource {
public:
    // The base is built before mSamples, so samples is still full when its size is read: 6 samples
    // in 2 channels make 3 frames.
    HeldPcm(AudioClip::Samples samples, int channels)
        : PcmSource(channels, static_cast<int64_t>(samples.size()) / channels),
          mSamples(std::make_shared<const AudioClip::Samples>(std::move(samples))) {}

    PcmBlock BlockAt(int64_t /*frame*/) const override { return {mSamples, 0, frames()}; }
    const std::vector<int16_t>* whole() const override { return mSamples.get(); }

private:
    std::shared_ptr<const AudioClip::Samples> mSamples;
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, Samples samples, int channels,
                                             int frequency) {
    // Testing the channels first keeps the modulo from dividing by zero. Seven stereo samples are
    // refused for their half frame; an empty list passes as a clip of 0 frames.
    if (channels < 1 || channels > 2 || frequency <= 0 || samples.size() % channels != 0) {
        Log::Warning("Audio clip " + name + " rejected: " + std::to_string(channels) +
                     " channels at " + std::to_string(frequency) + " Hz with " +
                     std::to_string(samples.size()) + " samples");
        return nullptr;
    }
    auto held = std::make_shared<const HeldPcm>(std::move(samples), channels);
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(held), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, Source samples, int frequency) {
    if (!samples || samples->channels() < 1 || samples->channels() > 2 || frequency <= 0) {
        Log::Warning("Audio clip " + name + " rejected: no samples to share, or " +
                     (samples ? std::to_string(samples->channels()) : "no") + " channels at " +
                     std::to_string(frequency) + " Hz");
        return nullptr;
    }
    // Read before the call below, where samples may be moved from before the other arguments are
    // evaluated.
    const int channels = samples->channels();
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

// The frame count comes from the member mSamples, since the parameter has been moved from by then.
AudioClip::AudioClip(std::string name, Source samples, int channels, int frequency)
    : mName(std::move(name)),
      mSamples(std::move(samples)),
      mChannels(channels),
      mFrequency(frequency),
      mFrames(mSamples ? mSamples->frames() : 0) {}

}  // namespace vt
