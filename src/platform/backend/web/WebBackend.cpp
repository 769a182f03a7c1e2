#include "platform/backend/web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/backend/web/WebAudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"

namespace vt {
namespace {

constexpr double kFirstFrameSeconds = 1.0 / 60.0;
// Fixed frames (a test's run) are drawn ten times a second: the software-drawn browser of a test
// machine spends most of a run's time drawing otherwise.
constexpr double kFixedDrawMs = 100;

WebInput::Pointer PointerOf(WebInput::PointerKind kind, int id, long x, long y) {
    return {kind, id, static_cast<float>(x), static_cast<float>(y)};
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    auto& input = static_cast<WebBackend*>(user)->input();
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        input.HandlePointer(PointerOf(WebInput::PointerKind::Move, WebInput::kMouse, event->clientX,
                                      event->clientY));
        return EM_FALSE;
    }
    if (event->button != 0)
        return EM_FALSE;
    const auto kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebInput::PointerKind::Down
                                                         : WebInput::PointerKind::Up;
    input.HandlePointer(PointerOf(kind, WebInput::kMouse, event->clientX, event->clientY));
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    auto& input = static_cast<WebBackend*>(user)->input();
    WebInput::PointerKind kind = WebInput::PointerKind::Move;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
        kind = WebInput::PointerKind::Down;
    else if (type == EMSCRIPTEN_EVENT_TOUCHEND)
        kind = WebInput::PointerKind::Up;
    else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
        kind = WebInput::PointerKind::Cancel;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (touch.isChanged) {
            input.HandlePointer(
                PointerOf(kind, static_cast<int>(touch.identifier), touch.clientX, touch.clientY));
        }
    }
    // Taken here, so the page neither scrolls nor makes mouse events of the touch.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
    auto& input = static_cast<WebBackend*>(user)->input();
    const KeyCode key = WebInput::Map(event->code);
    input.HandleKey(event->code, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat);
    // The game's keys do not scroll the page; the others (reload, the browser's own) go on.
    return key != KeyCode::Count && key != KeyCode::F11 ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnWheel(int /*type*/, const EmscriptenWheelEvent* event, void* user) {
    static_cast<WebBackend*>(user)->input().HandleWheel(event->deltaX, event->deltaY,
                                                        static_cast<int>(event->deltaMode));
    return EM_TRUE;
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* user) {
    static_cast<WebBackend*>(user)->SetHidden(event->hidden != 0);
    return EM_FALSE;
}

std::vector<WebInput::Pad> ReadPads() {
    std::vector<WebInput::Pad> pads;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return pads;
    const int count = emscripten_get_num_gamepads();
    for (int index = 0; index < count; ++index) {
        EmscriptenGamepadEvent state{};
        if (emscripten_get_gamepad_status(index, &state) != EMSCRIPTEN_RESULT_SUCCESS ||
            !state.connected)
            continue;
        WebInput::Pad pad;
        for (int b = 0; b < std::min(state.numButtons, WebInput::Pad::kButtons); ++b)
            pad.buttons[b] = state.digitalButton[b] != 0;
        for (int a = 0; a < std::min(state.numAxes, 4); ++a)
            pad.axes[a] = static_cast<float>(state.axis[a]);
        pads.push_back(pad);
    }
    return pads;
}

}  // namespace

std::unique_ptr<WebBackend> WebBackend::Create(const Options& options) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(options.canvas.c_str(), &attributes);
    if (context <= 0 ||
        emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        Log::Error("WebBackend: this browser gives the page no WebGL 2 context");
        return nullptr;
    }
    return std::unique_ptr<WebBackend>(new WebBackend(options, static_cast<int>(context)));
}

WebBackend::WebBackend(const Options& options, int context) : mOptions(options), mContext(context) {
    InstallEventHandlers();
}

WebBackend::~WebBackend() {
    emscripten_html5_remove_all_event_listeners();
    mEngine = nullptr;
    // The sound stops before the mixer goes; the renderer's GL objects go before the context.
    mAudio.reset();
    mMixer.reset();
    mRenderer.reset();
    emscripten_webgl_destroy_context(mContext);
}

void WebBackend::InstallEventHandlers() {
    const char* canvas = mOptions.canvas.c_str();
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouse);
    // A drag that leaves the canvas still moves and ends.
    emscripten_set_mousemove_callback(window, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(window, this, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(window, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(window, this, EM_TRUE, OnKey);
    emscripten_set_wheel_callback(canvas, this, EM_TRUE, OnWheel);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
}

double WebBackend::Now() const {
    // The page's clock (performance.now), which the audio context's output timestamps are on.
    return fixedFrames() ? mClock : emscripten_get_now() / 1000.0;
}

void WebBackend::Attach(Engine& engine) {
    mEngine = &engine;
    mRenderer = std::make_unique<Renderer>(engine, engine.application().streamingAssetsPath());
    mRenderer->WarmUp();
    if (fixedFrames()) {
        // The backend outlives the engine it drives: the engine only borrows the device.
        engine.SetService<AudioOutput>(
            std::shared_ptr<AudioOutput>(std::shared_ptr<void>(), &mLockstepAudio));
    } else if (mOptions.audio && !engine.FindService<Mixer>()) {
        mMixer = std::make_shared<Mixer>(engine);
        engine.SetService<Mixer>(mMixer);
        mAudio = std::make_unique<WebAudioOutput>(*mMixer);
        if (!mAudio->Open(mOptions.captureAudio))
            mAudio.reset();  // logged by the output; the game runs silent
        else
            engine.SetService<AudioOutput>(
                std::shared_ptr<AudioOutput>(std::shared_ptr<void>(), mAudio.get()));
    }
    UpdateSizes(engine);
}

void WebBackend::UpdateSizes(Engine& engine) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(mOptions.canvas.c_str(), &cssWidth, &cssHeight);
    cssWidth = std::max(cssWidth, 1.0);
    cssHeight = std::max(cssHeight, 1.0);
    const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (width == mPixelWidth && height == mPixelHeight && cssWidth == mCssWidth &&
        cssHeight == mCssHeight)
        return;
    mPixelWidth = width;
    mPixelHeight = height;
    mCssWidth = cssWidth;
    mCssHeight = cssHeight;
    emscripten_set_canvas_element_size(mOptions.canvas.c_str(), width, height);
    mInput.SetSizes(static_cast<float>(cssWidth), static_cast<float>(cssHeight), width, height);
    engine.screen().SetSize(width, height);
}

// At once, not at the next frame: a hidden page gets no more animation frames until it is shown.
void WebBackend::SetHidden(bool hidden) {
    if (hidden == mHidden)
        return;
    mHidden = hidden;
    if (hidden)
        mInput.ReleaseAll();
    if (mAudio)
        mAudio->Suspend(hidden);
    if (mEngine)
        mEngine->SetApplicationPaused(hidden);
}

bool WebBackend::ReadyForFrame(Engine& engine) const {
    return !fixedFrames() || engine.mainThread().pendingWork() == 0;
}

double WebBackend::BeginFrame(Engine& engine) {
    double seconds = mOptions.fixedFrameSeconds;
    if (!fixedFrames()) {
        const double now = Now();
        seconds = mLastBegin < 0 ? kFirstFrameSeconds : std::max(now - mLastBegin, 0.0);
        mLastBegin = now;
    } else {
        mLockstepAudio.Advance(engine, seconds);
    }
    UpdateSizes(engine);
    mInput.SetPads(ReadPads());
    mInput.Feed(engine.input());
    return seconds;
}

void WebBackend::Render(Engine& engine) {
    (void)engine;
    // Fixed frames run many to an animation frame, and the page shows only the last: a few
    // drawings a second show the run.
    const double now = emscripten_get_now();
    const bool shown = !fixedFrames() || now - mLastDrawMs >= kFixedDrawMs;
    if (!mHidden && shown) {
        mRenderer->Render(mPixelWidth, mPixelHeight);
        mLastDrawMs = now;
    }
    // The browser shows the canvas once the frame's callback returns.
    mPresentedAt = Now();
}

void WebBackend::EndFrame(Engine& /*engine*/) {
    if (fixedFrames()) {
        mClock += mOptions.fixedFrameSeconds;
        mPresentedAt = mClock;  // the end of the frame, the moment its picture stands for
    }
}

}  // namespace vt
