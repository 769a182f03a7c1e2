#include "platform/backend/headless/HeadlessAudioDevice.h"

#include <cmath>

#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"

namespace vt {

bool HeadlessAudioDevice::WriteToWav(const std::string& path) {
    return mWav.Open(path, mFrequency, Mixer::kChannels);
}

void HeadlessAudioDevice::Advance(Engine& engine, double seconds) {
    Mixer& mixer = engine.Service<Mixer>();
    if (mixer.outputRate() != mFrequency)
        mixer.SetOutputRate(mFrequency);
    // Rounding the running total, not each frame, keeps the count exact over any number of frames.
    mExact += seconds * mFrequency;
    const int64_t total = std::llround(mExact);
    const int64_t frames = total > mConsumed ? total - mConsumed : 0;
    mConsumed += frames;
    mBlock.resize(static_cast<size_t>(frames) * Mixer::kChannels);
    // A long frame is rendered in device-sized blocks, as a sound card would take it.
    constexpr int64_t kBlock = 4096;
    for (int64_t done = 0; done < frames; done += kBlock) {
        const int64_t count = std::min(kBlock, frames - done);
        mixer.Render(std::span(mBlock).subspan(done * Mixer::kChannels, count * Mixer::kChannels));
    }
    mWav.Write(mBlock);
}

}  // namespace vt
