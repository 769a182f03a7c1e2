#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AsyncFileWriter.h"

namespace vt {

class MainThreadQueue;

// Remote configuration: values by key, as texts. The game registers defaults, asks for a fetch
// from the configuration server and activates what arrived; reads then see the activated value,
// or the default. Activated values are kept in a file and survive restarts. The server answers
// one JSON object whose members are the keys and whose values are texts. The kept values are
// saved on a writer thread, atomically, and the service's end waits for the last save.
class RemoteConfigService {
public:
    using Clock = std::chrono::system_clock;

    enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
    enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };
    // How the fetch task itself ended; a completed task may still report a failed fetch.
    enum class TaskStatus { Completed, Cancelled, Faulted };

    struct FetchInfo {
        LastFetchStatus status = LastFetchStatus::Pending;
        FetchFailureReason reason = FetchFailureReason::Invalid;
        Clock::time_point throttledEndTime{};
        Clock::time_point fetchTime{};  // of the last successful fetch
    };
    struct Settings {
        bool developerMode = false;
    };
    // What the transport brings back from the server.
    struct Response {
        bool networkError = false;
        int httpStatus = 0;
        std::string body;
        int retryAfterSeconds = 0;
        bool tooLarge = false;  // the answer passed kMaxBytes and was stopped
    };
    // Sends a GET to the address and calls back once, on any thread.
    using Transport = std::function<void(const std::string& url, std::function<void(Response)>)>;

    RemoteConfigService(std::string url, std::string storePath, MainThreadQueue& mainThread,
                        Transport transport);

    void SetDefaults(const std::map<std::string, std::string>& defaults);
    Settings settings() const { return mSettings; }
    void SetSettings(Settings settings) { mSettings = settings; }

    // Asks the server unless a fetch younger than cacheExpiration is at hand; the continuation
    // runs on the main thread, in the frame loop.
    void FetchAsync(std::chrono::seconds cacheExpiration,
                    std::function<void(TaskStatus)> continuation);
    // Makes the fetched values the active ones; false when there was nothing new.
    bool ActivateFetched();
    std::string GetString(const std::string& key) const;
    FetchInfo info() const;
    // Waits until the activated values are in the kept copy: what a restart reads back.
    void Flush() { mWriter.Flush(); }

    // Outside developer mode, at most this many fetches per hour reach the server.
    static constexpr int kFetchesPerHour = 5;
    // The largest answer taken, and kept copy read: the catalogue within it is the largest a
    // game offers (4 MiB of text).
    static constexpr std::size_t kMaxBytes = std::size_t{4} << 20;
    // A server's Retry-After holds fetches back for at most this long: a mistaken one (days)
    // must not keep a game on old values.
    static constexpr int kMaxRetryAfterSeconds = 3600;

private:
    void Finish(const Response& response, std::function<void(TaskStatus)> continuation);
    void LoadActivated();
    void SaveActivated();
    bool Throttled(Clock::time_point now);

    std::string mUrl;
    std::string mStorePath;
    MainThreadQueue& mMainThread;
    Transport mTransport;
    Settings mSettings;
    std::map<std::string, std::string> mDefaults;
    std::map<std::string, std::string> mActivated;
    std::map<std::string, std::string> mFetched;
    bool mHasFetched = false;
    FetchInfo mInfo;
    std::vector<Clock::time_point> mRecentFetches;
    mutable std::mutex mMutex;
    AsyncFileWriter mWriter;
};

}  // namespace vt
