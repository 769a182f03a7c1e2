#include "platform/backend/sdl/SdlBackend.h"

#include <cmath>
#include <string>
#include <thread>

#include "platform/audio/Mixer.h"
#include "platform/backend/sdl/PulseAudioOutput.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlRumble.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"

namespace vt {
namespace {

constexpr double kFirstFrameSeconds = 1.0 / 60.0;
constexpr double kScreenshotFrameSeconds = 1.0 / 60.0;
// Sleeping is coarse: the last stretch of a wait is spent yielding instead.
constexpr double kSpinSeconds = 0.0015;
// How long a frame waits for the sound card to take its samples before the sound goes its own way.
constexpr double kAudioStepTimeout = 2.0;

// The sound server is asked first unless SDL is told to use another driver: it says where the
// sound is, which SDL's device leaves the game to guess.
bool SoundServerWanted() {
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    if (!driver || !*driver)
        return true;
    const std::string name = driver;
    return name == "pulseaudio" || name == "pipewire";
}

}  // namespace

SdlBackend::Options SdlBackend::ScreenshotOptions(std::string path, double atSeconds) {
    Options options;
    options.fixedFrameSeconds = kScreenshotFrameSeconds;
    options.screenshotPath = std::move(path);
    options.screenshotAt = atSeconds > 0 ? atSeconds : 0;
    return options;
}

std::unique_ptr<SdlBackend> SdlBackend::Create(const Options& options) {
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(options.window);
    if (!window)
        return nullptr;
    return std::unique_ptr<SdlBackend>(new SdlBackend(options, std::move(window)));
}

SdlBackend::SdlBackend(const Options& options, std::unique_ptr<SdlWindow> window)
    : mOptions(options), mWindow(std::move(window)) {
    // Without controllers the game still plays by keys, mouse and touch.
    mPadsReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!mPadsReady)
        Log::Warning(std::string("Game controllers are not available: ") + SDL_GetError());
}

SdlBackend::~SdlBackend() {
    mInput.ClosePads();
    if (mPadsReady)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The sound stops before the mixer goes; the renderer's GL objects go before the context.
    mAudio.reset();
    mPulse.reset();
    mMixer.reset();
    mRenderer.reset();
}

double SdlBackend::Now() const {
    // The steady clock is CLOCK_MONOTONIC, which a recording made by another program can be held
    // against.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SdlBackend::Attach(Engine& engine) {
    mAudio.reset();
    mPulse.reset();
    mMixer.reset();
    mRenderer = std::make_unique<Renderer>(engine, engine.application().streamingAssetsPath());
    mRenderer->WarmUp();
    if (mOptions.audio && !engine.FindService<Mixer>())
        OpenAudio(engine);
    engine.SetService<Rumble>(std::make_shared<SdlRumble>());
    UpdateSizes(engine);
}

void SdlBackend::OpenAudio(Engine& engine) {
    mMixer = std::make_shared<Mixer>(engine);
    engine.SetService<Mixer>(mMixer);
    // The backend outlives the engine: the engine only borrows the output.
    auto lend = [&engine](AudioOutput* output) {
        engine.SetService<AudioOutput>(
            std::shared_ptr<AudioOutput>(std::shared_ptr<void>(), output));
    };
    // Frames of a fixed length keep the sound in step through SDL's device.
    const bool lockstep = mOptions.fixedFrameSeconds > 0;
    if (!lockstep && SoundServerWanted()) {
        mPulse = std::make_unique<PulseAudioOutput>(*mMixer);
        if (mPulse->Open()) {
            lend(mPulse.get());
            return;
        }
        mPulse.reset();  // logged by the output; SDL's device may still find a card
    }
    mAudio = std::make_unique<SdlAudioDevice>(*mMixer);
    SdlAudioDevice::Options audio;
    audio.lockstep = lockstep;
    if (!mAudio->Open(audio))
        mAudio.reset();  // logged by the device; the game runs silent
    else
        lend(mAudio.get());
}

void SdlBackend::UpdateSizes(Engine& engine) {
    // Window units and pixels can differ on a high-density display, so the input gets both sizes,
    // while the screen and the renderer work in pixels.
    int windowWidth = 1, windowHeight = 1;
    mWindow->WindowSize(windowWidth, windowHeight);
    mWindow->DrawableSize(mPixelWidth, mPixelHeight);
    mInput.SetSizes(windowWidth, windowHeight, mPixelWidth, mPixelHeight);
    engine.screen().SetSize(mPixelWidth, mPixelHeight);
}

void SdlBackend::HandleWindowEvent(Engine& engine, const SDL_WindowEvent& event) {
    if (event.windowID != mWindow->id())
        return;
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateSizes(engine);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Key and button releases may go to another window from here on, so whatever is held
            // is let go now.
            mInput.ReleaseAll();
            engine.SetApplicationPaused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine.SetApplicationPaused(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            mMinimised = true;
            mInput.ReleaseAll();
            engine.SetApplicationPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        // Only the drawing comes back here; the pause is left to FOCUS_GAINED to end.
        case SDL_WINDOWEVENT_MAXIMIZED:
            mMinimised = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            engine.application().Quit();
            break;
        default:
            break;
    }
}

double SdlBackend::BeginFrame(Engine& engine) {
    const double now = Now();
    double seconds = mLastBegin < 0 ? kFirstFrameSeconds : now - mLastBegin;
    if (mOptions.fixedFrameSeconds > 0)
        seconds = mOptions.fixedFrameSeconds;
    mLastBegin = now;
    StepAudio(seconds);
    if (mAudio)
        mAudio->GrowIfAsked();

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                engine.application().Quit();
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(engine, event.window);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                mInput.ReleaseAll();
                engine.SetApplicationPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                engine.SetApplicationPaused(false);
                break;
            case SDL_AUDIODEVICEADDED:
            case SDL_AUDIODEVICEREMOVED:
                if (mAudio && !event.adevice.iscapture)
                    mAudio->FollowDefault();
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat)
                    mWindow->ToggleFullscreen();
                mInput.Handle(event);
                break;
            default:
                mInput.Handle(event);
                break;
        }
    }
    mInput.Feed(engine.input());
    const bool fixed = mOptions.fixedFrameSeconds > 0;
    mWindow->SetSwapInterval(fixed ? 0 : std::max(engine.application().vSyncCount(), 0));
    return seconds;
}

void SdlBackend::StepAudio(double seconds) {
    if (!mAudio || !mAudio->lockstep())
        return;
    // Rounding the running total, not each frame, keeps the count exact over any number of frames.
    mAudioOwed += seconds * mAudio->frequency();
    // At 48000 Hz, frames of 1/90 s cover 533.33 samples each: the totals 533, 1067 and 1600
    // release 533, 534 and 533.
    const int64_t total = std::llround(mAudioOwed);
    mAudio->Release(total - mAudioReleased);
    mAudioReleased = total;
    // The result needs no check: a timeout ends lockstep in the device, and the test at the top
    // then skips later frames.
    mAudio->WaitRendered(kAudioStepTimeout);
}

void SdlBackend::Render(Engine& engine) {
    if (mMinimised)
        return;
    mRenderer->Render(mPixelWidth, mPixelHeight);
    const bool screenshotDue = !mOptions.screenshotPath.empty() && !mScreenshotDone &&
                               engine.time().unscaledTime() >= mOptions.screenshotAt - 1e-6;
    if (screenshotDue || mCaptureNext) {
        mCapture = mRenderer->ReadScreen(mPixelWidth, mPixelHeight);
        mCaptureNext = false;
    }
    if (screenshotDue) {
        mScreenshotDone = true;
        mScreenshotWritten = mCapture.SavePng(mOptions.screenshotPath);
        if (mScreenshotWritten)
            Log::Info("Screenshot written to " + mOptions.screenshotPath);
        engine.application().Quit();
    }
    mWindow->Swap();
    mPresentedAt = Now();
}

void SdlBackend::Wait(double seconds) const {
    if (seconds <= 0)
        return;
    // The deadline is fixed before sleeping, so time overslept is not added to the yielding. A
    // wait of 10 ms sleeps for about 8.5 ms and yields for the rest.
    const double until = Now() + seconds;
    if (seconds > kSpinSeconds)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds - kSpinSeconds));
    while (Now() < until)
        std::this_thread::yield();
}

double SdlBackend::PacingRate(Engine& engine) const {
    const Application& application = engine.application();
    const int vSync = application.vSyncCount();
    // A vSync of 2 at a 60 Hz refresh rate gives 30 frames a second; 0 tells the pacer not to
    // wait.
    if (vSync > 0 && !mMinimised) {
        // The swap waits for the display, unless there is none.
        return mWindow->headless() ? static_cast<double>(mWindow->refreshRate()) / vSync : 0;
    }
    // Also reached with vertical sync on while minimised, since Render then returns before the
    // swap that would have waited.
    if (application.targetFrameRate() > 0)
        return application.targetFrameRate();
    // Nothing to wait on while minimised: do not spin through frames nobody sees.
    return mMinimised ? mWindow->refreshRate() : 0;
}

void SdlBackend::EndFrame(Engine& engine) {
    if (mOptions.fixedFrameSeconds > 0)
        return;
    // A rate of 0 is passed on too: it makes the pacer drop its anchor, so pacing starts afresh
    // once there is a rate again.
    Wait(mPacer.SecondsToWait(Now(), PacingRate(engine)));
}

}  // namespace vt
