#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <span>

#include "platform/audio/Mixer.h"
#include "platform/engine/Log.h"

namespace vt {

bool SdlAudioDevice::Open(const Options& options) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio: ") + SDL_GetError());
        return false;
    }
    mSubsystem = true;
    SDL_AudioSpec wanted{};
    wanted.freq = options.frequency;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Mixer::kChannels;
    wanted.samples = static_cast<Uint16>(options.bufferFrames);
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // SDL converts to the card's format if need be; only the rate may follow the card.
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (mDevice == 0) {
        Log::Warning(std::string("No audio device: ") + SDL_GetError());
        Close();
        return false;
    }
    mFrequency = obtained.freq;
    mBufferFrames = obtained.samples;
    mMixer.SetOutputRate(mFrequency);
    SDL_PauseAudioDevice(mDevice, 0);
    Log::Info("Audio device " + std::string(SDL_GetCurrentAudioDriver()) + ": " +
              std::to_string(mFrequency) + " Hz, " + std::to_string(mBufferFrames) +
              " frames, latency " + std::to_string(static_cast<int>(outputLatency() * 1000)) +
              " ms");
    return true;
}

void SdlAudioDevice::Close() {
    // Closing waits for a callback in progress, so the mixer is never rendered after this.
    if (mDevice != 0)
        SDL_CloseAudioDevice(mDevice);
    mDevice = 0;
    if (mSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mSubsystem = false;
}

double SdlAudioDevice::outputLatency() const {
    if (mFrequency <= 0)
        return 0;
    return static_cast<double>(mBufferFrames) / mFrequency;
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(user);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    device->mMixer.Render(std::span(samples, static_cast<size_t>(bytes) / sizeof(int16_t)));
}

}  // namespace vt
