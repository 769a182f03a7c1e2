/*
 * Records a PulseAudio source on the library's own loop thread and relates sample indexes to the
 * steady clock. Start connects the context, then the stream; from then on each read callback
 * appends samples and, when the timing is good, a stamp pairing an index with a time. The queries
 * run on the caller's thread and share those two lists with the callback under mMutex. Stop ends
 * the recording but keeps both lists, so an object serves one recording: a second would append to
 * the first while its stream time began again at zero.
 */
#include "app_sound/MonitorRecorder.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace vt::test {
namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Polls done under the loop's lock and lets go of it before sleeping, as the loop thread needs the
// lock to bring about the awaited state. Callers must not hold it.
template <typename Done>
bool WaitFor(pa_threaded_mainloop* loop, Done done, double seconds) {
    const double until = Now() + seconds;
    while (Now() < until) {
        pa_threaded_mainloop_lock(loop);
        const bool result = done();
        pa_threaded_mainloop_unlock(loop);
        if (result)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace

bool MonitorRecorder::Start(const std::string& server, const std::string& source,
                            std::string& error) {
    mLoop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_start(mLoop);
    // The loop thread is already running, so every call on the context or stream from this thread
    // needs the lock.
    pa_threaded_mainloop_lock(mLoop);
    mContext = pa_context_new(pa_threaded_mainloop_get_api(mLoop), "Vromtune test recorder");
    pa_context_connect(mContext, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr);
    pa_threaded_mainloop_unlock(mLoop);
    if (!WaitFor(
            mLoop, [&] { return pa_context_get_state(mContext) == PA_CONTEXT_READY; }, 5)) {
        error = "the recorder could not reach the server";
        Stop();
        return false;
    }
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = kRate;
    spec.channels = 1;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    // Asks for fragments of 10 ms: 480 samples of 4 bytes, 1920 bytes. Small fragments bring
    // frequent reads, and so closely spaced stamps.
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(10000, &spec));
    pa_threaded_mainloop_lock(mLoop);
    mStream = pa_stream_new(mContext, "monitor", &spec, nullptr);
    // Set before connecting, so that no early data arrives without a reader. The timing flags
    // below keep pa_stream_get_time supplied with the server's figures.
    pa_stream_set_read_callback(mStream, &MonitorRecorder::OnRead, this);
    pa_stream_connect_record(
        mStream, source.c_str(), &attr,
        static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                       PA_STREAM_ADJUST_LATENCY));
    pa_threaded_mainloop_unlock(mLoop);
    if (!WaitFor(
            mLoop, [&] { return pa_stream_get_state(mStream) == PA_STREAM_READY; }, 5)) {
        error = "the recorder could not record " + source;
        Stop();
        return false;
    }
    return true;
}

// Does nothing when not started or already stopped, so the failure paths of Start and the
// destructor can both call it.
void MonitorRecorder::Stop() {
    if (!mLoop)
        return;
    pa_threaded_mainloop_lock(mLoop);
    if (mStream) {
        pa_stream_set_read_callback(mStream, nullptr, nullptr);
        pa_stream_disconnect(mStream);
        pa_stream_unref(mStream);
    }
    if (mContext) {
        pa_context_disconnect(mContext);
        pa_context_unref(mContext);
    }
    // Unlocked before the stop, which waits for the loop thread to end; that thread could not
    // finish while the lock was held here.
    pa_threaded_mainloop_unlock(mLoop);
    pa_threaded_mainloop_stop(mLoop);
    pa_threaded_mainloop_free(mLoop);
    mStream = nullptr;
    mContext = nullptr;
    mLoop = nullptr;
}

void MonitorRecorder::OnRead(pa_stream*, size_t, void* user) {
    static_cast<MonitorRecorder*>(user)->Read();
}

// Runs on the loop thread with the loop's lock held, then takes mMutex. The queries take mMutex
// alone, so the two locks are never taken in the opposite order.
void MonitorRecorder::Read() {
    std::lock_guard lock(mMutex);
    while (pa_stream_readable_size(mStream) > 0) {
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(mStream, &data, &bytes) < 0 || bytes == 0)
            break;
        const size_t count = bytes / sizeof(float);
        // A hole in the recording is silence of its length.
        if (data) {
            const float* values = static_cast<const float*>(data);
            mSamples.insert(mSamples.end(), values, values + count);
        } else {
            mSamples.insert(mSamples.end(), count, 0.0f);
        }
        // Holes are dropped too; otherwise the next peek would return the same fragment.
        pa_stream_drop(mStream);
    }
    // The server's time of the recording counts the samples it has taken from the monitor and
    // those on their way, from the first: the one heard now.
    // A reading the thread was put aside in the middle of is not known to the millisecond.
    pa_usec_t heard = 0;
    const double before = Now();
    const bool timed = pa_stream_get_time(mStream, &heard) == 0;
    const double after = Now();
    // The midpoint of a bracket under 0.5 ms is off by less than 0.25 ms. A stream time of
    // 2,500,000 microseconds becomes index 120000. A rejected reading costs a stamp, never
    // samples.
    if (timed && after - before < 0.0005)
        mStamps.push_back(
            {static_cast<double>(heard) * kRate / PA_USEC_PER_SEC, (before + after) / 2});
}

std::vector<float> MonitorRecorder::samples() const {
    std::lock_guard lock(mMutex);
    return mSamples;
}

// Gives the first stamp at or after index, or the last when index is past them all. The caller
// holds mMutex and makes sure there is a stamp.
const MonitorRecorder::Stamp& MonitorRecorder::NearestTo(double index) const {
    auto at = std::lower_bound(mStamps.begin(), mStamps.end(), index,
                               [](const Stamp& s, double i) { return s.index < i; });
    if (at == mStamps.end())
        --at;
    return *at;
}

double MonitorRecorder::HeardAt(double index) const {
    std::lock_guard lock(mMutex);
    if (mStamps.empty())
        return 0;
    // The stamps nearby, each carried to the sample at the nominal rate; their median.
    auto at = std::lower_bound(mStamps.begin(), mStamps.end(), index,
                               [](const Stamp& s, double i) { return s.index < i; });
    // Takes up to ten stamps on each side, fewer at the ends. A stamp of index 95520 at 12.00 s
    // puts sample 96000 at 12.01 s.
    const auto from = at - std::min<std::ptrdiff_t>(at - mStamps.begin(), 10);
    const auto to = at + std::min<std::ptrdiff_t>(mStamps.end() - at, 10);
    std::vector<double> times;
    for (auto s = from; s != to; ++s)
        times.push_back(s->seconds + (index - s->index) / kRate);
    if (times.empty())
        return NearestTo(index).seconds + (index - NearestTo(index).index) / kRate;
    // Only the middle element needs its place, so no full sort; with 20 times it is the eleventh
    // smallest. A few stray stamps hardly move it.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

// Works from a single stamp, not a median, so it is not the exact inverse of HeardAt. Times
// outside the stamps are extrapolated, and one before the recording gives a negative index.
// Without stamps it returns 0.
double MonitorRecorder::IndexAt(double seconds) const {
    std::lock_guard lock(mMutex);
    if (mStamps.empty())
        return 0;
    auto at = std::lower_bound(mStamps.begin(), mStamps.end(), seconds,
                               [](const Stamp& s, double t) { return s.seconds < t; });
    if (at == mStamps.end())
        --at;
    return at->index + (seconds - at->seconds) * kRate;
}

double MonitorRecorder::RecentLevel(double seconds) const {
    std::lock_guard lock(mMutex);
    // A recording shorter than asked is measured whole, and an empty one gives 0. Half a second is
    // 24000 samples; seconds must not be negative, as the count is unsigned.
    const size_t count = std::min(mSamples.size(), static_cast<size_t>(seconds * kRate));
    double sum = 0;
    for (size_t i = mSamples.size() - count; i < mSamples.size(); ++i)
        sum += static_cast<double>(mSamples[i]) * mSamples[i];
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0;
}

}  // namespace vt::test
