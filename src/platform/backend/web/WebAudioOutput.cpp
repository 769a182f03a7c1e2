/*
 * Bridges the mixer to the browser's audio context, half in embedded JavaScript and half on a C++
 * thread. Open makes the context and starts the thread, which renders blocks into the ring; the
 * node made in JavaScript reads them from the same memory. The two sides share only counters in
 * the control block: the thread publishes how far it has written, and the other side how far it
 * has read. timestamp joins those counters with the browser's own stamp. Built without Emscripten,
 * Open fails and there is no timestamp.
 */
#include "platform/backend/web/WebAudioOutput.h"

#include <chrono>
#include <cmath>
#include <span>

#include "platform/audio/Mixer.h"
#include "platform/engine/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace vt {

#ifdef __EMSCRIPTEN__
namespace {

// Makes the context and, once its worklet module has loaded, the node that plays the ring. The
// context asks for the mixer's usual rate; the rate it got is returned (0: no Web Audio).
// clang-format off
EM_JS(int, vt_audio_open, (int ring, int frames, int control, int capture), {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Context || !("audioWorklet" in Context.prototype))
        return 0;
    let context;
    try {
        // A browser may throw on a sample rate it cannot give; the second attempt names none and
        // takes the rate it gets, which is why the caller must use the returned one.
        context = new Context({latencyHint: "interactive", sampleRate: 48000});
    } catch (error) {
        context = new Context({latencyHint: "interactive"});
    }
    const audio = {context: context, node: null, capture: null};
    Module.vromtuneAudio = audio;
    context.audioWorklet.addModule("audio-worklet.js").then(() => {
        audio.node = new AudioWorkletNode(context, "vromtune-output", {
            numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
            processorOptions: {memory: wasmMemory.buffer, ring: ring, frames: frames,
                               control: control, capture: capture !== 0}});
        audio.node.port.onmessage = (event) => {
            if (event.data.capture && audio.onCapture) audio.onCapture(event.data.capture);
        };
        audio.node.connect(context.destination);
    }).catch((error) => console.error("Web Audio: the output cannot start: " + error));
    // A page may start its sound only after the player has touched it.
    const resume = () => { if (context.state === "suspended" && !audio.hidden) context.resume(); };
    for (const kind of ["pointerdown", "touchend", "keydown"])
        window.addEventListener(kind, resume, {capture: true});
    resume();
    return context.sampleRate;
});

// The context time heard now and the page's clock (ms) at that moment; false while it is not
// running.
EM_JS(int, vt_audio_stamp, (double* out), {
    const audio = Module.vromtuneAudio;
    if (!audio || !audio.node || audio.context.state !== "running" || !audio.context.getOutputTimestamp)
        return 0;
    const stamp = audio.context.getOutputTimestamp();
    if (!(stamp.performanceTime > 0) || !(stamp.contextTime > 0))
        return 0;
    HEAPF64[out >> 3] = stamp.contextTime;
    HEAPF64[(out >> 3) + 1] = stamp.performanceTime;
    return 1;
});

// The hidden flag outlasts the call: the touch and key listeners check it, so an event on a hidden
// page does not start the sound again.
EM_JS(void, vt_audio_suspend, (int suspended), {
    const audio = Module.vromtuneAudio;
    if (!audio)
        return;
    audio.hidden = suspended !== 0;
    if (audio.hidden)
        audio.context.suspend();
    else
        audio.context.resume();
});

// Closing a context twice is an error in Web Audio, hence the check of its state.
EM_JS(void, vt_audio_close, (), {
    const audio = Module.vromtuneAudio;
    if (audio && audio.context.state !== "closed")
        audio.context.close();
});
// clang-format on

constexpr auto kFillPause = std::chrono::milliseconds(1);

}  // namespace
#endif

int64_t WebAudioOutput::HeardFrame(const Position& position, int64_t base, double contextSeconds,
                                   int rate) {
    const auto heardContextFrame = static_cast<int64_t>(std::floor(contextSeconds * rate));
    // With base 1000, ringRead 4800, contextFrame 6480 and 0.125 s at 48000 Hz, context frame 6000
    // is heard, 480 before the block's end: 1000 + 4800 - 480 = mixer frame 5320.
    return base + position.ringRead - (position.contextFrame - heardContextFrame);
}

bool WebAudioOutput::Open(bool capture) {
#ifdef __EMSCRIPTEN__
    mBase = mMixer.renderedFrames();
    mControl[kBase] = static_cast<int32_t>(mBase);
    // Both buffers go over as plain addresses that the worklet keeps, so neither may be
    // reallocated while the context lives.
    mFrequency = vt_audio_open(
        static_cast<int>(reinterpret_cast<intptr_t>(mRing.data())), kRingFrames,
        static_cast<int>(reinterpret_cast<intptr_t>(mControl.data())), capture ? 1 : 0);
    if (mFrequency <= 0) {
        Log::Warning("Web Audio: this browser has no audio worklets; the game plays silent");
        return false;
    }
    // Set before the thread starts, so that even the first block is rendered at the context's
    // rate.
    mMixer.SetOutputRate(mFrequency);
    mThread = std::thread([this] { Fill(); });
    Log::Info("Audio device web: " + std::to_string(mFrequency) + " Hz, " +
              std::to_string(kAheadFrames) + " frames ahead");
    return true;
#else
    (void)capture;
    return false;
#endif
}

// Can be called again, as the destructor does: the thread is then no longer joinable and
// mFrequency is 0. mStopping stays true, so an output is opened once.
void WebAudioOutput::Close() {
    mStopping = true;
    if (mThread.joinable())
        mThread.join();
#ifdef __EMSCRIPTEN__
    if (mFrequency > 0)
        vt_audio_close();
#endif
    mFrequency = 0;
}

// The fill thread keeps running, but renders nothing more once the ring has its lead and the
// worklet has stopped reading.
void WebAudioOutput::Suspend(bool suspended) {
#ifdef __EMSCRIPTEN__
    if (mFrequency > 0)
        vt_audio_suspend(suspended ? 1 : 0);
#else
    (void)suspended;
#endif
}

// Renders block after block until the ring holds kAheadFrames more than the worklet has read.
void WebAudioOutput::Fill() {
#ifdef __EMSCRIPTEN__
    while (!mStopping) {
        int32_t written = mControl[kWritten].load();
        // Written 2944 and read 1000 make a lead of 1944, so one more block is rendered; at 2072
        // it stops. The lead grows to 2175 at most, far below the ring's 8192, so unread frames
        // are not overwritten.
        while (static_cast<int32_t>(written - mControl[kRead].load()) < kAheadFrames) {
            mMixer.Render(std::span<int16_t>(mBlock));
            for (int i = 0; i < kBlockFrames; ++i) {
                // The mask wraps only because kRingFrames is a power of two: frame 8200 lands at
                // 8, samples 16 and 17.
                const int at = ((written + i) & (kRingFrames - 1)) * 2;
                mRing[at] = mBlock[i * 2];
                mRing[at + 1] = mBlock[i * 2 + 1];
            }
            written += kBlockFrames;
            // Stored after the samples, so a reader that sees the new count finds the whole block
            // in place.
            mControl[kWritten].store(written);
        }
        // Raised only after the first fill, when the ring already holds its lead.
        mControl[kStarted] = 1;
        std::this_thread::sleep_for(kFillPause);
    }
#endif
}

std::optional<AudioTimestamp> WebAudioOutput::timestamp() const {
#ifdef __EMSCRIPTEN__
    double stamp[2] = {0, 0};
    if (mFrequency <= 0 || !vt_audio_stamp(stamp))
        return std::nullopt;
    // The pair is written by the worklet word by word: read until it holds still.
    Position position;
    // The tries are bounded so the caller is not held up; after the fourth the last pair read is
    // used.
    for (int tries = 0; tries < 4; ++tries) {
        const int32_t read = mControl[kEndRead].load();
        const int32_t end = mControl[kEndFrame].load();
        position = {read, end};
        if (mControl[kEndRead].load() == read)
            break;
    }
    // Still zero from the start: no block's end has been reported yet.
    if (position.contextFrame == 0)
        return std::nullopt;
    return AudioTimestamp{HeardFrame(position, mBase, stamp[0], mFrequency), stamp[1] / 1000.0,
                          true};
#else
    return std::nullopt;
#endif
}

}  // namespace vt
