#pragma once

#include <memory>
#include <string>

#include "platform/backend/headless/HeadlessAudioDevice.h"
#include "platform/backend/web/WebInput.h"
#include "platform/engine/Backend.h"

namespace vt {

class Mixer;
class Renderer;
class WebAudioOutput;

// The backend of the game in a web page (WebAssembly): the page's canvas drawn by the OpenGL ES
// renderer through WebGL 2, the page's input, Web Audio, and the page's clock. The canvas fills
// the page: its drawing buffer follows the size the page gives it times the device pixel ratio,
// looked at every frame, so a resize or a turned phone shows at the next frame. The page hidden
// (another tab, the phone's home screen) pauses the application and lets go of every finger and
// key; shown again, it resumes.
//
// The browser calls the frame: the page's animation frames drive it, one engine frame each. With
// frames of a fixed length (a test's run) it plays in lockstep as the headless backend does: a
// frame starts only once every answer owed by the workers has come (so how fast the browser
// decodes never shows in the run), its sound is taken in step with the frame and not played, and
// the output tells no timestamp; such runs play as many frames as fit in a slice of each
// animation frame, and draw a few of them a second.
class WebBackend : public Backend {
public:
    struct Options {
        std::string canvas = "#canvas";
        bool audio = true;
        // Fixed frame length in seconds instead of the real clock (0: real clock).
        double fixedFrameSeconds = 0;
        // Keep what the worklet plays, for the browser tests.
        bool captureAudio = false;
    };

    // Null (with a log line) when the page gives no WebGL 2 context.
    static std::unique_ptr<WebBackend> Create(const Options& options);
    ~WebBackend() override;

    void Attach(Engine& engine) override;
    // The engine is going: the page's events reach it no more.
    void Detach() { mEngine = nullptr; }
    double BeginFrame(Engine& engine) override;
    void Render(Engine& engine) override;
    void EndFrame(Engine& engine) override;
    double Now() const override;
    double PresentedAt() const override { return mPresentedAt; }

    // Whether a frame may start now: in lockstep, not while a worker still owes an answer.
    bool ReadyForFrame(Engine& engine) const;
    bool fixedFrames() const { return mOptions.fixedFrameSeconds > 0; }

    // The page's events, called by its event handlers between frames.
    WebInput& input() { return mInput; }
    void SetHidden(bool hidden);

private:
    WebBackend(const Options& options, int context);
    void UpdateSizes(Engine& engine);
    void InstallEventHandlers();

    Options mOptions;
    int mContext = 0;
    std::unique_ptr<Renderer> mRenderer;
    std::shared_ptr<Mixer> mMixer;
    std::unique_ptr<WebAudioOutput> mAudio;
    HeadlessAudioDevice mLockstepAudio;  // the sound of fixed frames, taken and not played
    WebInput mInput;
    double mLastBegin = -1;
    double mPresentedAt = 0;
    double mClock = 0;  // fixed frames: the virtual clock
    double mLastDrawMs = -1e9;
    int mPixelWidth = 0, mPixelHeight = 0;
    double mCssWidth = 0, mCssHeight = 0;
    Engine* mEngine = nullptr;  // the engine attached, for the page's events between frames
    bool mHidden = false;
};

}  // namespace vt
