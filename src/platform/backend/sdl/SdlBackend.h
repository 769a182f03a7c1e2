#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend/sdl/FramePacer.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/engine/Backend.h"
#include "platform/graphics/Bitmap.h"

namespace vt {

class Mixer;
class Renderer;
class PulseAudioOutput;
class SdlAudioDevice;

// The windowed backend: an SDL2 window drawn by the OpenGL ES renderer, real input, the sound
// card, and the frame loop's pacing. Each frame: window and input events (the window losing focus
// or being minimised pauses the application, coming back resumes it; F11 toggles fullscreen;
// closing the window quits; game controllers are opened as they are plugged in), the engine's
// frame, the drawing, then a wait for the frame's slot: with vertical sync on, the swap waits for
// the display (and, on a driver without a display, the pacer waits for the display's rate instead);
// with it off, the pacer keeps to the application's target frame rate (none: as fast as it goes).
//
// For screenshots without a display (SDL_VIDEODRIVER=offscreen, SDL_AUDIODRIVER=dummy), it runs
// frames of a fixed length as fast as they can be drawn and writes the frame at the asked game
// time to a PNG file, then asks the application to quit.
//
// The sound goes to the desktop's sound server (PulseAudio or PipeWire) when one answers and SDL is
// not told to use another driver (SDL_AUDIODRIVER unset, "pulseaudio" or "pipewire"): the server
// says where the sound is. Otherwise it goes through SDL's device, which is reopened on the
// default output when outputs come and go.
//
// With frames of a fixed length the sound card plays in lockstep with them: each frame's samples
// are handed to it at the frame's start, and the frame goes on once they are rendered, so the
// sound keeps the game's clock as on the headless backend (SDL_AUDIODRIVER=disk with
// SDL_DISKAUDIODELAY=0 writes a whole run's sound as fast as the frames are drawn).
class SdlBackend : public Backend {
public:
    struct Options {
        SdlWindow::Options window;
        bool audio = true;
        // Fixed frame length in seconds instead of the real clock (0: real clock, paced).
        double fixedFrameSeconds = 0;
        // Where and at which game time (unscaled seconds) to write the screenshot; empty: never.
        std::string screenshotPath;
        double screenshotAt = 0;
    };

    // What `vromtune --screenshot FILE --at SECONDS` runs with: 60 Hz frames of game time, drawn
    // as fast as they can be, the frame at that time written to the file, then quit.
    static Options ScreenshotOptions(std::string path, double atSeconds);

    // Null (with a log line) when no window with a GLES 3 context can be opened.
    static std::unique_ptr<SdlBackend> Create(const Options& options);
    ~SdlBackend() override;

    void Attach(Engine& engine) override;
    double BeginFrame(Engine& engine) override;
    void Render(Engine& engine) override;
    void EndFrame(Engine& engine) override;
    double Now() const override;
    double PresentedAt() const override { return mPresentedAt; }

    SdlWindow& window() { return *mWindow; }
    // Exists once the backend is attached to an engine.
    Renderer* renderer() const { return mRenderer.get(); }
    SdlAudioDevice* audio() const { return mAudio.get(); }
    bool screenshotWritten() const { return mScreenshotWritten; }
    // Keeps a copy of the next frame drawn, read back before the buffers are swapped.
    void CaptureNextFrame() { mCaptureNext = true; }
    const Bitmap& capture() const { return mCapture; }

private:
    SdlBackend(const Options& options, std::unique_ptr<SdlWindow> window);
    void HandleWindowEvent(Engine& engine, const SDL_WindowEvent& event);
    void UpdateSizes(Engine& engine);
    void OpenAudio(Engine& engine);
    double PacingRate(Engine& engine) const;
    void Wait(double seconds) const;
    void StepAudio(double seconds);

    Options mOptions;
    std::unique_ptr<SdlWindow> mWindow;
    std::unique_ptr<Renderer> mRenderer;
    // The sound card's thread renders the mixer until the device closes, which may be after the
    // engine is gone: the backend shares the mixer with the engine so it lives until then.
    std::shared_ptr<Mixer> mMixer;
    // One of the two plays: the sound server's output, or SDL's device.
    std::unique_ptr<PulseAudioOutput> mPulse;
    std::unique_ptr<SdlAudioDevice> mAudio;
    SdlInput mInput;
    FramePacer mPacer;
    double mLastBegin = -1;
    double mPresentedAt = 0;
    double mAudioOwed = 0;  // output frames the fixed frames have covered, unrounded
    int64_t mAudioReleased = 0;
    int mPixelWidth = 1, mPixelHeight = 1;
    bool mPadsReady = false;  // SDL's game controller layer is up
    bool mMinimised = false;
    bool mScreenshotWritten = false;
    bool mScreenshotDone = false;
    bool mCaptureNext = false;
    Bitmap mCapture;
};

}  // namespace vt
