#pragma once

#include <cstdint>
#include <string>

namespace vt {

class Mixer;

// The sound card, through SDL2. SDL calls back on its own audio thread for each buffer, and the
// callback renders the mixer straight into it: the game thread and the audio thread meet only at
// the mixer's lock, which either side holds for microseconds. The latency reported is the time a
// rendered sample waits in SDL's buffer before it is heard; positions reported by the sources
// are what has been rendered, that much ahead of what is heard. SDL's "dummy" and "disk" drivers
// (SDL_AUDIODRIVER) run it without a sound card.
class SdlAudioDevice {
public:
    struct Options {
        int frequency = 48000;
        int bufferFrames = 512;  // a power of two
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
    int frequency() const { return mFrequency; }
    int bufferFrames() const { return mBufferFrames; }
    double outputLatency() const;

private:
    static void Callback(void* user, uint8_t* stream, int bytes);

    Mixer& mMixer;
    uint32_t mDevice = 0;
    int mFrequency = 0;
    int mBufferFrames = 0;
    bool mSubsystem = false;
};

}  // namespace vt
