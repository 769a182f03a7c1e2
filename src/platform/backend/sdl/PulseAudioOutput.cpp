/*
 * Plays the mixer through a PulseAudio server and keeps a clock of which mixer frame is being
 * heard. Open starts the client's thread, connects a context, then starts a stream, and any
 * failure ends in Close. From then on the server thread drives the work: OnWrite renders samples
 * and feeds the clock, OnUnderflow lengthens the buffer and OnMoved looks up the new sink's name.
 * The loop's lock guards the libpulse objects shared with that thread, while the name has its own
 * mutex so that it can be read without the loop's lock.
 */
#include "platform/backend/sdl/PulseAudioOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>

#include "platform/audio/Mixer.h"
#include "platform/engine/Log.h"

namespace vt {
namespace {

// One sample for each channel; stream sizes come in bytes and the mixer counts frames, so this
// converts between them.
constexpr size_t kFrameBytes = sizeof(int16_t) * Mixer::kChannels;
// A reading of the server's timing that took longer than this is not known to the millisecond.
constexpr double kLongestReading = 0.001;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Milliseconds(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest millisecond: 0.0406 s gives 40.6, then
    // 41.1, then "41 ms".
    return std::to_string(static_cast<int>(seconds * 1000 + 0.5)) + " ms";
}

// The locked scope of the server thread's loop: its callbacks run under the same lock.
class LoopLock {
public:
    // Only for threads other than the loop's own: callbacks already run under this lock, and
    // libpulse forbids taking it from there.
    explicit LoopLock(pa_threaded_mainloop* loop) : mLoop(loop) {
        pa_threaded_mainloop_lock(mLoop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(mLoop); }
    // A copy would unlock the loop a second time.
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* mLoop;
};

}  // namespace

bool PulseAudioOutput::Open(const Options& options) {
    // Opening again starts from nothing: the old stream and its thread are gone before the fields
    // they use are reset below.
    Close();
    mOptions = options;
    mFrequency = options.frequency;
    mLatency = options.latencySeconds;
    mFirstWrite = true;
    mUnderruns = 0;
    mClock.Restart();
    mClock.SetFrequency(mFrequency);
    mLoop = pa_threaded_mainloop_new();
    if (!mLoop || pa_threaded_mainloop_start(mLoop) < 0) {
        Log::Info("No sound server: its client could not start");
        Close();
        return false;
    }
    // The order matters: StartStream needs the ready context that Connect leaves behind, and is
    // not tried when Connect fails.
    if (!Connect(options.connectSeconds) || !StartStream()) {
        Close();
        return false;
    }
    Log::Info("Audio output pulseaudio: " + std::to_string(mFrequency) + " Hz, latency " +
              Milliseconds(mClock.latency() > 0 ? mClock.latency() : mLatency) + ", output \"" +
              name() + "\", timed by the sound server");
    return true;
}

// Returns true as soon as done() holds, false once the time is up. done() is called under the
// loop's lock, so it may read libpulse state and fields that callbacks write, but must not take
// the lock itself. Open can wait this way three times, for the context, the stream and the sink's
// name, so up to about three times connectSeconds.
bool PulseAudioOutput::WaitFor(const std::function<bool()>& done, double seconds) {
    // The loop's own wait has no time limit, and a server that never answers must not hold the
    // game's start: the state is looked at every few milliseconds instead.
    const double until = Now() + seconds;
    while (true) {
        {
            // The lock ends with this block, before the sleep; held through it, it would keep the
            // server thread from making the progress being waited for.
            LoopLock lock(mLoop);
            if (done())
                return true;
        }
        if (Now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool PulseAudioOutput::Connect(double seconds) {
    {
        LoopLock lock(mLoop);
        mContext = pa_context_new(pa_threaded_mainloop_get_api(mLoop), "Vromtune");
        if (!mContext)
            return false;
        // Never spawn a server of our own: without one the game plays through SDL's device.
        if (pa_context_connect(mContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            Log::Info(std::string("No sound server: ") + pa_strerror(pa_context_errno(mContext)));
            return false;
        }
    }
    pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
    const bool settled = WaitFor(
        [&] {
            state = pa_context_get_state(mContext);
            // A failed or terminated context also ends the wait, so a refused connection is
            // reported at once and not after the full time.
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        seconds);
    if (settled && state == PA_CONTEXT_READY)
        return true;
    // Retaken because WaitFor has let go of the lock, and the context's error is read below.
    LoopLock lock(mLoop);
    Log::Info(std::string("No sound server: ") +
              (settled ? pa_strerror(pa_context_errno(mContext)) : "it did not answer"));
    return false;
}

bool PulseAudioOutput::StartStream() {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16NE;
    spec.rate = static_cast<uint32_t>(mFrequency);
    spec.channels = Mixer::kChannels;
    {
        LoopLock lock(mLoop);
        mStream = pa_stream_new(mContext, "Vromtune", &spec, nullptr);
        if (!mStream)
            return false;
        // The callbacks are set before the stream connects, so that no early request or state
        // change is missed.
        pa_stream_set_state_callback(mStream, &PulseAudioOutput::OnStreamState, this);
        pa_stream_set_write_callback(mStream, &PulseAudioOutput::OnWrite, this);
        pa_stream_set_underflow_callback(mStream, &PulseAudioOutput::OnUnderflow, this);
        pa_stream_set_moved_callback(mStream, &PulseAudioOutput::OnMoved, this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        // The target fill in bytes: 0.04 s at 48000 Hz is 1920 frames, times the bytes of a frame.
        // The fields set to -1 are left for the server to choose.
        attr.tlength = static_cast<uint32_t>(
            pa_usec_to_bytes(static_cast<pa_usec_t>(mLatency * PA_USEC_PER_SEC), &spec));
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        const auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
        // Set while the lock is still held and before connecting: the first write callback may
        // follow at once and must render at the stream's rate.
        mMixer.SetOutputRate(mFrequency);
        if (pa_stream_connect_playback(mStream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
            Log::Warning(std::string("Sound server: no stream: ") +
                         pa_strerror(pa_context_errno(mContext)));
            return false;
        }
    }
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
    const bool settled = WaitFor(
        [&] {
            state = pa_stream_get_state(mStream);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        mOptions.connectSeconds);
    if (!settled || state != PA_STREAM_READY) {
        Log::Warning("Sound server: the stream did not start");
        return false;
    }
    {
        LoopLock lock(mLoop);
        // Only sends the question; the answer arrives on the server thread. The wait that follows
        // ignores its result, so a late name does not fail the opening.
        AskSinkName(pa_stream_get_device_name(mStream));
    }
    // The output's name is what the player's offset is kept under: it is known before play.
    WaitFor([&] { return mNameKnown; }, mOptions.connectSeconds);
    return true;
}

void PulseAudioOutput::Close() {
    if (mLoop) {
        {
            LoopLock lock(mLoop);
            if (mStream) {
                // The callbacks go first, so that disconnecting cannot call back into an object
                // that is closing.
                pa_stream_set_write_callback(mStream, nullptr, nullptr);
                pa_stream_set_underflow_callback(mStream, nullptr, nullptr);
                pa_stream_set_moved_callback(mStream, nullptr, nullptr);
                pa_stream_set_state_callback(mStream, nullptr, nullptr);
                pa_stream_disconnect(mStream);
                pa_stream_unref(mStream);
            }
            if (mContext) {
                pa_context_disconnect(mContext);
                pa_context_unref(mContext);
            }
        }
        // Stopping joins the server thread: the mixer is never rendered after this.
        pa_threaded_mainloop_stop(mLoop);
        pa_threaded_mainloop_free(mLoop);
    }
    // Cleared pointers make a second Close do nothing, which Open and the destructor rely on.
    mStream = nullptr;
    mContext = nullptr;
    mLoop = nullptr;
}

std::string PulseAudioOutput::name() const {
    std::lock_guard lock(mNameMutex);
    return mName;
}

std::optional<AudioTimestamp> PulseAudioOutput::timestamp() const {
    return mClock.At(Now());
}

// Answers one request for samples. Runs on the server thread with the loop's lock held, so a slow
// render delays everything else the loop does.
void PulseAudioOutput::Write(size_t bytes) {
    void* data = nullptr;
    size_t size = bytes;
    if (pa_stream_begin_write(mStream, &data, &size) < 0 || !data)
        return;
    // The server may offer a different size than asked; only whole frames are rendered, or the
    // channels would slip against each other.
    size -= size % kFrameBytes;
    // The mixer's count need not be zero when a stream starts. Its value here ties the stream's
    // time zero to a mixer frame.
    if (mFirstWrite)
        mFirstFrame = mMixer.renderedFrames();
    mFirstWrite = false;
    mMixer.Render(std::span(static_cast<int16_t*>(data), size / sizeof(int16_t)));
    pa_stream_write(mStream, data, size, nullptr, 0, PA_SEEK_RELATIVE);

    // Where the sound is: the server's time of the stream (what has been played of it, with the
    // sink's latency taken off, carried on since its last update) counts from the first sample.
    // It is read between two looks at the clock; a thread put aside between them cannot tell
    // when the reading was true, and that reading is not used.
    const pa_buffer_attr* attr = pa_stream_get_buffer_attr(mStream);
    // The buffer's target in frames, 0 when the server gives no attributes; the clock gets it
    // along with the rendered count on each request, even when the measurement below is dropped.
    const int64_t held = attr ? static_cast<int64_t>(attr->tlength / kFrameBytes) : 0;
    const double before = Now();
    mClock.Callback(mMixer.renderedFrames(), held, before);
    pa_usec_t played = 0;
    pa_usec_t latency = 0;
    int negative = 0;
    const bool timed = pa_stream_get_time(mStream, &played) == 0 &&
                       pa_stream_get_latency(mStream, &latency, &negative) == 0;
    const double after = Now();
    if (!timed || after - before > kLongestReading)
        return;
    // Stream time becomes a mixer frame: with a first frame of 96000 and 500000 µs played at 48000
    // Hz, it is 96000 + 24000 = 120000.
    const double frame = static_cast<double>(mFirstFrame) +
                         static_cast<double>(played) * mFrequency / PA_USEC_PER_SEC;
    const double seconds = static_cast<double>(latency) / PA_USEC_PER_SEC;
    // The reading is dated halfway between the two looks at the clock, so its error is at most
    // half their distance. The latency's sign comes separately from its size and is put back here.
    mClock.Measured(frame, (before + after) / 2, negative ? -seconds : seconds);
}

// Runs on the server thread after an underrun. From 0.04 s with a limit of 0.32 s the buffer goes
// to 0.08, 0.16 and 0.32, then stays.
void PulseAudioOutput::Grow() {
    const double grown = std::min(mLatency * 2, mOptions.largestLatencySeconds);
    const int64_t count = ++mUnderruns;
    // Also true when the buffer was opened longer than the limit, so an underrun never shortens
    // it. The underrun has been counted either way.
    if (grown <= mLatency) {
        Log::Warning("Audio output: underrun " + std::to_string(count) + ", the buffer stays at " +
                     Milliseconds(mLatency));
        return;
    }
    mLatency = grown;
    Log::Warning("Audio output: underrun " + std::to_string(count) + ", the buffer grows to " +
                 Milliseconds(mLatency));
    pa_buffer_attr attr = *pa_stream_get_buffer_attr(mStream);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(
        static_cast<pa_usec_t>(mLatency * PA_USEC_PER_SEC), pa_stream_get_sample_spec(mStream)));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    // Dropping the reference does not cancel the request; nobody waits for its result.
    if (pa_operation* operation = pa_stream_set_buffer_attr(mStream, &attr, nullptr, nullptr))
        pa_operation_unref(operation);
}

// Must be called with the loop's lock held, as StartStream and OnMoved do. A null sink leaves the
// current name in place.
void PulseAudioOutput::AskSinkName(const char* sink) {
    if (!sink)
        return;
    {
        std::lock_guard lock(mNameMutex);
        // The sink's own name serves until the description arrives, and stays if none does.
        mName = sink;
    }
    // The sink's description ("Built-in Audio Analog Stereo") is the name the player sees, and
    // the one SDL gives the same output.
    auto onInfo = [](pa_context*, const pa_sink_info* info, int eol, void* user) {
        auto* self = static_cast<PulseAudioOutput*>(user);
        // libpulse calls once for each sink with eol at 0, then a last time with it positive at
        // the end of the list or negative on an error. Both endings set mNameKnown, so a failed
        // lookup does not hold StartStream to its time limit.
        if (eol != 0) {
            self->mNameKnown = true;
            return;
        }
        if (info && info->description && *info->description) {
            // The loop's lock is not enough for mName, as name() takes only the mutex. mNameKnown
            // does without the mutex: it is written and read under the loop's lock.
            std::lock_guard lock(self->mNameMutex);
            self->mName = info->description;
        }
    };
    if (pa_operation* operation = pa_context_get_sink_info_by_name(mContext, sink, onInfo, this))
        pa_operation_unref(operation);
    else
        mNameKnown = true;
}

// Only logs: while opening, StartStream reads the state for itself.
void PulseAudioOutput::OnStreamState(pa_stream* stream, void*) {
    if (pa_stream_get_state(stream) == PA_STREAM_FAILED)
        Log::Warning("Sound server: the stream failed; the game plays on without sound");
}

void PulseAudioOutput::OnWrite(pa_stream*, size_t bytes, void* user) {
    static_cast<PulseAudioOutput*>(user)->Write(bytes);
}

void PulseAudioOutput::OnUnderflow(pa_stream*, void* user) {
    static_cast<PulseAudioOutput*>(user)->Grow();
}

void PulseAudioOutput::OnMoved(pa_stream* stream, void* user) {
    auto* self = static_cast<PulseAudioOutput*>(user);
    self->AskSinkName(pa_stream_get_device_name(stream));
    // The log gives the sink's own name, since the description asked for above has not arrived
    // yet.
    Log::Info(std::string("Audio output: the sound server moved the game to ") +
              (pa_stream_get_device_name(stream) ? pa_stream_get_device_name(stream) : "?"));
}

}  // namespace vt
