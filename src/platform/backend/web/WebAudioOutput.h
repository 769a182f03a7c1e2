#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace vt {

class Mixer;

// The page's sound: Web Audio, through an AudioWorklet that plays a ring of 16-bit stereo frames
// in the program's shared memory (page/audio-worklet.js). A thread of the program keeps the ring
// filled from the mixer a little ahead of what the worklet has read, so no frame of the game
// waits for the sound and the sound never waits for a frame. The worklet leaves, after each
// block, how far it has read and the audio context's frame at which that block ended; with the
// context's own output timestamp (getOutputTimestamp: the context time heard at a moment of the
// page's clock) that tells which mixer frame the listener hears when, measured by the browser.
//
// A page may not start sound before the player has touched it: the context is resumed at the
// first touch, click or key (or at once where the browser allows it), and until it runs the
// output tells nothing, so the game assumes its own delay.
class WebAudioOutput : public AudioOutput {
public:
    // The ring's size and how full the thread keeps it, in output frames.
    static constexpr int kRingFrames = 8192;
    static constexpr int kAheadFrames = 2048;
    static constexpr int kBlockFrames = 128;

    // Where the worklet has got to, as it left it in the shared control block.
    struct Position {
        int64_t ringRead = 0;      // ring frames played so far
        int64_t contextFrame = 0;  // the context frame just after the last one played
    };
    // The mixer frame heard at a context time, from the worklet's last position: the ring frame
    // played at context frame f is ringRead - (contextFrame - f), and ring frame 0 is mixer frame
    // base.
    static int64_t HeardFrame(const Position& position, int64_t base, double contextSeconds,
                              int rate);

    explicit WebAudioOutput(Mixer& mixer) : mMixer(mixer) {}
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;
    ~WebAudioOutput() override { Close(); }

    // Makes the audio context and starts the thread; false, with a log line, where the page has
    // no Web Audio or no worklets. capture keeps what the worklet plays, for the browser tests.
    bool Open(bool capture);
    void Close();
    // The page was hidden (suspend) or shown again.
    void Suspend(bool suspended);

    std::string name() const override { return "web"; }
    int frequency() const override { return mFrequency; }
    std::optional<AudioTimestamp> timestamp() const override;
    int64_t underruns() const override { return mControl[kUnderruns].load(); }

private:
    // The control block's words, shared with the worklet (Int32Array on the same memory).
    enum Word { kWritten, kRead, kUnderruns, kStarted, kEndFrame, kEndRead, kBase, kWords };

    void Fill();

    Mixer& mMixer;
    std::vector<int16_t> mRing = std::vector<int16_t>(kRingFrames * 2);
    std::array<std::atomic<int32_t>, 8> mControl{};
    std::vector<int16_t> mBlock = std::vector<int16_t>(kBlockFrames * 2);
    int64_t mBase = 0;  // the mixer frame that is ring frame 0
    int mFrequency = 0;
    std::atomic<bool> mStopping{false};
    std::thread mThread;
};

}  // namespace vt
