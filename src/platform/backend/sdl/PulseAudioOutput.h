#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/OutputClock.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace vt {

class Mixer;

// The sound server of a Linux desktop, through libpulse (PipeWire serves the same protocol). The
// server's own thread asks for samples and the mixer is rendered straight into its buffer; the
// server also says where the sound is (its timing of the stream, with the sink's latency, carried
// on between its updates), which SDL's audio layer does not pass on. That is the timestamp the
// output gives, measured; should the server's word turn to nonsense, the timing of its requests
// and the buffer's size stand in.
//
// When the server plays a gap for want of samples (an underrun), the output counts it, logs it and
// asks for a buffer twice as long, up to a limit; the sound's place after the gap is the server's
// to tell. Its name is that of the sink the stream plays on, and follows the stream when the
// server moves it (another sink chosen, the default sink changed).
class PulseAudioOutput : public AudioOutput {
public:
    struct Options {
        int frequency = 48000;
        // What the buffer holds before a sample is heard; PULSE_LATENCY_MSEC overrides it.
        double latencySeconds = 0.04;
        double largestLatencySeconds = 0.32;
        // How long a server has to answer before the game goes on without it.
        double connectSeconds = 1.0;
    };

    explicit PulseAudioOutput(Mixer& mixer) : mMixer(mixer) {}
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;
    ~PulseAudioOutput() override { Close(); }

    // Connects to the server (PULSE_SERVER, else the user's; never one started for the purpose)
    // and starts the stream on its default sink; false, with a log line, when none answers.
    bool Open(const Options& options);
    bool Open() { return Open(Options{}); }
    void Close();

    std::string name() const override;
    int frequency() const override { return mFrequency; }
    std::optional<AudioTimestamp> timestamp() const override;
    int64_t underruns() const override { return mUnderruns.load(); }
    // Seconds from a sample rendered to it heard, as the server last said.
    double latency() const { return mClock.latency(); }

private:
    bool Connect(double seconds);
    bool StartStream();
    bool WaitFor(const std::function<bool()>& done, double seconds);
    void AskSinkName(const char* sink);
    static void OnStreamState(pa_stream* stream, void* user);
    static void OnWrite(pa_stream* stream, size_t bytes, void* user);
    static void OnUnderflow(pa_stream* stream, void* user);
    static void OnMoved(pa_stream* stream, void* user);
    void Write(size_t bytes);
    void Grow();

    Mixer& mMixer;
    Options mOptions;
    pa_threaded_mainloop* mLoop = nullptr;
    pa_context* mContext = nullptr;
    pa_stream* mStream = nullptr;
    int mFrequency = 0;
    int64_t mFirstFrame = 0;  // the mixer's count at the stream's first sample
    bool mFirstWrite = true;
    double mLatency = 0;  // what the buffer is asked to hold, seconds
    OutputClock mClock;
    std::atomic<int64_t> mUnderruns = 0;
    mutable std::mutex mNameMutex;
    std::string mName = "default";
    bool mNameKnown = false;
};

}  // namespace vt
