/*
 * Keeps three maps behind one mutex: defaults, fetched values and activated values. A fetch is
 * answered at once from what is at hand, refused by the hourly limit, or sent through the
 * transport; each path ends in a post to the main thread queue. Finish sorts the response into a
 * status and, on success, replaces the fetched map, which reads do not see until ActivateFetched
 * copies it over the activated one and saves it. The constructor loads that saved copy, so earlier
 * values are readable before a fetch.
 */
#include "platform/services/RemoteConfigService.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"

namespace vt {
namespace {

// Reads {"key": "text", ...}; members whose value is not a text are skipped.
std::optional<std::map<std::string, std::string>> ReadValues(const std::string& text) {
    auto parsed = JsonText::Parse(text);
    // Nullopt means unusable text, while an object without text members gives an empty map, which
    // callers accept as a valid answer.
    if (!parsed.value || !parsed.value->is_object())
        return std::nullopt;
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : parsed.value->items()) {
        if (value.is_string())
            values[key] = value.get<std::string>();
    }
    return values;
}

}  // namespace

// The writer takes the member mStorePath, already initialised at that point, because the parameter
// has been moved from.
RemoteConfigService::RemoteConfigService(std::string url, std::string storePath,
                                         MainThreadQueue& mainThread, Transport transport)
    : mUrl(std::move(url)),
      mStorePath(std::move(storePath)),
      mMainThread(mainThread),
      mTransport(std::move(transport)),
      mWriter(mStorePath) {
    LoadActivated();
}

void RemoteConfigService::SetDefaults(const std::map<std::string, std::string>& defaults) {
    std::lock_guard lock(mMutex);
    mDefaults = defaults;
}

std::string RemoteConfigService::GetString(const std::string& key) const {
    std::lock_guard lock(mMutex);
    // An activated value wins over a default with the same key, even when it is an empty text.
    if (auto found = mActivated.find(key); found != mActivated.end())
        return found->second;
    if (auto found = mDefaults.find(key); found != mDefaults.end())
        return found->second;
    return "";
}

RemoteConfigService::FetchInfo RemoteConfigService::info() const {
    std::lock_guard lock(mMutex);
    return mInfo;
}

// The caller holds mMutex, since this prunes mRecentFetches and may write mInfo.
bool RemoteConfigService::Throttled(Clock::time_point now) {
    if (mSettings.developerMode)
        return false;
    std::erase_if(mRecentFetches,
                  [now](Clock::time_point t) { return now - t > std::chrono::hours(1); });
    if (static_cast<int>(mRecentFetches.size()) < kFetchesPerHour)
        return false;
    // Times are appended in order, so the front is the oldest. With fetches at 10:00, 10:05,
    // 10:10, 10:15 and 10:20, one at 10:30 is refused and the end time is 11:00.
    mInfo.throttledEndTime = mRecentFetches.front() + std::chrono::hours(1);
    return true;
}

void RemoteConfigService::FetchAsync(std::chrono::seconds cacheExpiration,
                                     std::function<void(TaskStatus)> continuation) {
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard lock(mMutex);
        mInfo.status = LastFetchStatus::Pending;
        // Only a successful fetch sets fetchTime, so a failed one never counts as fresh. An
        // expiration of 60 s reuses values fetched 59 s ago but not 60 s ago.
        const bool fresh = mHasFetched && now - mInfo.fetchTime < cacheExpiration;
        if (fresh || Throttled(now)) {
            if (!fresh) {
                mInfo.status = LastFetchStatus::Failure;
                mInfo.reason = FetchFailureReason::Throttled;
            } else {
                mInfo.status = LastFetchStatus::Success;
            }
            mMainThread.Post([continuation] { continuation(TaskStatus::Completed); });
            return;
        }
        // Counted before the outcome is known, so failed attempts use up the hourly limit too.
        mRecentFetches.push_back(now);
    }
    if (mUrl.empty() || !mTransport) {
        // No configuration server for this build: a completed fetch that brought nothing.
        mMainThread.Post([this, continuation] { Finish({true, 0, "", 0}, continuation); });
        return;
    }
    // The transport may call back on any thread, so the response is handed to the main thread
    // before Finish handles it.
    mTransport(mUrl, [this, continuation](Response response) {
        mMainThread.Post([this, response, continuation] { Finish(response, continuation); });
    });
}

void RemoteConfigService::Finish(const Response& response,
                                 std::function<void(TaskStatus)> continuation) {
    {
        std::lock_guard lock(mMutex);
        const Clock::time_point now = Clock::now();
        // Size is checked before the status, so an oversized body is never parsed, even with a
        // success status.
        if (response.tooLarge || response.body.size() > kMaxBytes) {
            Log::Warning("The remote configuration server answered more than " +
                         std::to_string(kMaxBytes) + " bytes; the values kept are used");
            mInfo.status = LastFetchStatus::Failure;
            mInfo.reason = FetchFailureReason::Error;
        } else if (response.networkError || response.httpStatus >= 500 ||
                   response.httpStatus == 0) {
            mInfo.status = LastFetchStatus::Failure;
            mInfo.reason = FetchFailureReason::Error;
        } else if (response.httpStatus == 429) {
            mInfo.status = LastFetchStatus::Failure;
            mInfo.reason = FetchFailureReason::Throttled;
            // A wait of 7200 s is cut to 3600, 120 stays 120, and zero or a negative number gives
            // 60.
            const int wait = response.retryAfterSeconds > 0
                                 ? std::min(response.retryAfterSeconds, kMaxRetryAfterSeconds)
                                 : 60;
            mInfo.throttledEndTime = now + std::chrono::seconds(wait);
        } else if (response.httpStatus >= 400) {
            mInfo.status = LastFetchStatus::Failure;
            mInfo.reason = FetchFailureReason::Invalid;
        } else if (auto values = ReadValues(response.body)) {
            // Replaces the whole map: keys absent from the new answer are dropped, not merged.
            mFetched = std::move(*values);
            mHasFetched = true;
            mInfo.status = LastFetchStatus::Success;
            mInfo.fetchTime = now;
        } else {
            Log::Warning(
                "The remote configuration server answered something that is not a JSON "
                "object of texts");
            mInfo.status = LastFetchStatus::Failure;
            mInfo.reason = FetchFailureReason::Error;
        }
    }
    // Runs after the lock is released, because the continuation may call ActivateFetched or
    // GetString, which lock the same non-recursive mutex.
    if (continuation)
        continuation(TaskStatus::Completed);
}

bool RemoteConfigService::ActivateFetched() {
    std::lock_guard lock(mMutex);
    // Fetching the same values again returns false and writes nothing.
    if (!mHasFetched || mFetched == mActivated)
        return false;
    mActivated = mFetched;
    SaveActivated();
    return true;
}

void RemoteConfigService::LoadActivated() {
    AtomicFile::RemoveLeftover(mStorePath);
    std::ifstream file(mStorePath, std::ios::binary);
    if (!file)
        return;
    // Larger than anything this service writes: not read into memory at all.
    std::error_code code;
    // The error code is tested first, as a failed file_size returns the largest possible number,
    // which would look like an oversized file.
    if (const auto size = std::filesystem::file_size(mStorePath, code); !code && size > kMaxBytes) {
        Log::Error("Kept remote configuration " + mStorePath + " is " + std::to_string(size) +
                   " bytes, more than " + std::to_string(kMaxBytes) + "; using defaults");
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    if (auto values = ReadValues(text.str())) {
        mActivated = std::move(*values);
    } else {
        Log::Error("Kept remote configuration " + mStorePath + " cannot be read; using defaults");
    }
}

// A save that fails keeps the previously kept values on the disk and says why in the log.
void RemoteConfigService::SaveActivated() {
    // Starts as an object because a default json value is null, which ReadValues would refuse on
    // the next load if there were no values.
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : mActivated)
        root[key] = value;
    mWriter.Write(JsonText::Dump(root));
}

}  // namespace vt
