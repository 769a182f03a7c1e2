#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <span>

#include "platform/audio/Mixer.h"
#include "platform/engine/Log.h"

namespace vt {

namespace {

// The longest buffer an underrun makes the device ask for: some 170 ms at 48 kHz.
constexpr int kLargestBufferFrames = 8192;

int64_t NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The default output's name, for the latency kept per output; "default" when SDL cannot tell.
std::string DefaultOutputName() {
    char* name = nullptr;
    SDL_AudioSpec spec{};
    std::string result = "default";
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && name && *name)
        result = name;
    SDL_free(name);
    return result;
}

}  // namespace

bool SdlAudioDevice::Open(const Options& options) {
    Close();
    mOptions = options;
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
    mName = DefaultOutputName();
    mTakenAtOpen = mMixer.renderedFrames();
    mTaken = mTakenAtOpen;
    mOpenedAt = NowNanoseconds();
    mClock.Restart();
    mClock.SetFrequency(mFrequency);
    mGrowAsked = false;
    mMixer.SetOutputRate(mFrequency);
    const std::string driver = SDL_GetCurrentAudioDriver();
    mLockstep = options.lockstep && driver != "dummy";
    SDL_PauseAudioDevice(mDevice, 0);
    Log::Info("Audio device " + driver + ": " + std::to_string(mFrequency) + " Hz, " +
              std::to_string(mBufferFrames) + " frames, latency " +
              std::to_string(static_cast<int>(outputLatency() * 1000)) + " ms, output \"" + mName +
              "\"" + (mLockstep ? ", in step with the game's frames" : ""));
    return true;
}

void SdlAudioDevice::Close() {
    // A callback waiting for the game's samples holds SDL's device lock, which closing takes:
    // it is let go first (it finishes its buffer with silence).
    {
        std::lock_guard lock(mStepMutex);
        mClosing = true;
    }
    mStepChanged.notify_all();
    // Closing waits for a callback in progress, so the mixer is never rendered after this.
    if (mDevice != 0)
        SDL_CloseAudioDevice(mDevice);
    mDevice = 0;
    if (mSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mSubsystem = false;
    std::lock_guard lock(mStepMutex);
    mClosing = false;
    mLockstep = false;
    mReleased = 0;
    mRendered = 0;
}

void SdlAudioDevice::Release(int64_t frames) {
    if (frames <= 0)
        return;
    {
        std::lock_guard lock(mStepMutex);
        mReleased += frames;
    }
    mStepChanged.notify_all();
}

bool SdlAudioDevice::WaitRendered(double timeoutSeconds) {
    std::unique_lock lock(mStepMutex);
    const bool rendered =
        mStepChanged.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                              [this] { return !mLockstep || mClosing || mRendered >= mReleased; });
    if (rendered)
        return true;
    mLockstep = false;
    lock.unlock();
    mStepChanged.notify_all();
    Log::Warning("Audio device: the driver took no samples for " + std::to_string(timeoutSeconds) +
                 " s; the sound now keeps the card's time");
    return false;
}

void SdlAudioDevice::RenderInStep(std::span<int16_t> out) {
    std::unique_lock lock(mStepMutex);
    size_t done = 0;
    while (done < out.size()) {
        mStepChanged.wait(lock, [this] { return !mLockstep || mClosing || mReleased > mRendered; });
        if (mClosing) {
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), int16_t{0});
            return;
        }
        if (!mLockstep) {
            lock.unlock();
            mMixer.Render(out.subspan(done));
            return;
        }
        const int64_t frames = std::min(
            static_cast<int64_t>((out.size() - done) / Mixer::kChannels), mReleased - mRendered);
        const size_t samples = static_cast<size_t>(frames) * Mixer::kChannels;
        // The mixer is rendered outside the step lock: the game thread only waits on it.
        lock.unlock();
        mMixer.Render(out.subspan(done, samples));
        lock.lock();
        mRendered += frames;
        done += samples;
        mStepChanged.notify_all();
    }
}

std::optional<AudioTimestamp> SdlAudioDevice::timestamp() const {
    // In lockstep the game hands out each frame's samples and waits until they are rendered:
    // what is rendered is what its clock has reached, even within a callback.
    if (mLockstep || mFrequency <= 0)
        return std::nullopt;
    const int64_t now = NowNanoseconds();
    const double seconds = static_cast<double>(now) / 1e9;
    std::optional<AudioTimestamp> stamp = mClock.At(seconds);
    // A driver that takes samples faster than real time is heard no faster than the time since
    // the device started.
    const int64_t realTime =
        mTakenAtOpen +
        static_cast<int64_t>(static_cast<double>(now - mOpenedAt) * mFrequency / 1e9);
    if (!stamp ||
        stamp->frame + static_cast<int64_t>((seconds - stamp->seconds) * mFrequency) > realTime)
        return AudioTimestamp{std::min(realTime, mTaken.load()), seconds, false};
    return stamp;
}

bool SdlAudioDevice::GrowIfAsked() {
    if (!mGrowAsked.exchange(false) || mDevice == 0 || mLockstep ||
        mBufferFrames >= kLargestBufferFrames)
        return false;
    Options options = mOptions;
    options.bufferFrames = std::min(mBufferFrames * 2, kLargestBufferFrames);
    Log::Warning("Audio device: the buffer grows to " + std::to_string(options.bufferFrames) +
                 " frames after an underrun");
    return Open(options);
}

bool SdlAudioDevice::FollowDefault() {
    if (mDevice == 0 || mLockstep)
        return false;
    const bool gone = SDL_GetAudioDeviceStatus(mDevice) == SDL_AUDIO_STOPPED;
    const std::string now = DefaultOutputName();
    if (!gone && now == mName)
        return false;
    Log::Info("Audio device: " +
              (gone ? "\"" + mName + "\" is gone" : "the default output is now \"" + now + "\"") +
              "; reopening");
    Options options = mOptions;
    options.bufferFrames = mBufferFrames;
    return Open(options);
}

double SdlAudioDevice::outputLatency() const {
    if (mFrequency <= 0)
        return 0;
    return static_cast<double>(mBufferFrames) / mFrequency;
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(user);
    const std::span samples(reinterpret_cast<int16_t*>(stream),
                            static_cast<size_t>(bytes) / sizeof(int16_t));
    if (device->mLockstep)
        device->RenderInStep(samples);
    else
        device->mMixer.Render(samples);
    const int64_t now = NowNanoseconds();
    device->mTaken = device->mMixer.renderedFrames();
    if (device->mLockstep)
        return;
    // What was just taken waits behind one buffer: that is what SDL tells of its delay.
    if (device->mClock.Callback(device->mTaken.load(), device->mBufferFrames,
                                static_cast<double>(now) / 1e9)) {
        const int64_t count = ++device->mUnderruns;
        device->mGrowAsked = true;
        // A driver that keeps calling back late would fill the log: the first few are told, then
        // every hundredth.
        if (count <= 10 || count % 100 == 0)
            Log::Warning("Audio device: underrun " + std::to_string(count) +
                         " (the callback came after its buffer ran dry)");
    }
}

}  // namespace vt
