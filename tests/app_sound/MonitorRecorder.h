#pragma once

#include <mutex>
#include <string>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace vt::test {

// Records what a sink plays, from its monitor, as mono samples each with the monotonic time it
// was heard: after every read the server's timing of the recording says which sample is being
// heard at that moment (its time of the stream, with the monitor's own latency taken into
// account), and those stamps place every sample on the clock that the game's report uses.
class MonitorRecorder {
public:
    static constexpr int kRate = 48000;

    MonitorRecorder() = default;
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;
    ~MonitorRecorder() { Stop(); }

    // Starts recording source (a sink's monitor) on the server; false, with why, if it cannot.
    bool Start(const std::string& server, const std::string& source, std::string& error);
    void Stop();

    // What was recorded so far (a copy).
    std::vector<float> samples() const;
    // The monotonic seconds at which a sample (by its index, fractions allowed) was heard.
    double HeardAt(double index) const;
    // The sample heard at a monotonic time.
    double IndexAt(double seconds) const;
    // Loudness (RMS, full scale 1) of the last seconds recorded.
    double RecentLevel(double seconds) const;

private:
    struct Stamp {
        double index;    // the sample heard at seconds
        double seconds;  // monotonic
    };
    static void OnRead(pa_stream* stream, size_t bytes, void* user);
    void Read();
    const Stamp& NearestTo(double index) const;

    pa_threaded_mainloop* mLoop = nullptr;
    pa_context* mContext = nullptr;
    pa_stream* mStream = nullptr;
    mutable std::mutex mMutex;
    std::vector<float> mSamples;
    std::vector<Stamp> mStamps;
};

}  // namespace vt::test
