#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/PendingWork.h"

namespace vt {

// The state of one transfer, shared by the WebRequest that the game holds and the worker thread
// that moves the bytes. The request's settings are fixed before it is sent. The worker counts
// bytes in the atomics and leaves its outcome under the mutex; once per frame, on the main thread,
// WebTransfers copies both into the published fields, which are all the game ever reads, so a
// request's state never changes in the middle of a frame.
struct WebTransfer {
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // What a finished transfer brought back.
    struct Outcome {
        bool networkError = false;
        bool httpError = false;
        // Which limit ended a network error, when one did: the body passed the download limit,
        // or the whole transfer took longer than its time-out.
        bool tooLarge = false;
        bool timedOut = false;
        long responseCode = 0;
        std::string error;
        std::vector<uint8_t> body;
        Headers headers;
    };

    struct Settings {
        std::string url;
        bool head = false;                     // HEAD: headers only
        std::chrono::milliseconds timeout{0};  // 0: no limit on the whole transfer
        std::chrono::milliseconds connectTimeout{15000};
        long lowSpeedBytesPerSecond = 1;
        std::chrono::seconds lowSpeedTime{30};
        uint64_t maxDownloadBytes = uint64_t{96} << 20;
        long maxRedirects = 8;
    };

    Settings settings;

    // Set by the game's side when it no longer wants the result; the worker drops the transfer.
    std::atomic<bool> cancelled{false};
    // Open from the start of the transfer until its outcome is left for the next frame's
    // publishing, or until the game lets it go.
    PendingWork answer;

    // Worker side.
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> expected{0};  // 0 while the size is unknown
    std::mutex mutex;
    std::optional<Outcome> finished;  // under mutex

    // Main-thread side.
    bool sent = false;
    bool done = false;
    uint64_t publishedReceived = 0;
    uint64_t publishedExpected = 0;
    Outcome published;
    std::function<void()> onDone;

    void Finish(Outcome outcome) {
        {
            std::lock_guard lock(mutex);
            finished = std::move(outcome);
        }
        answer.Done();
    }
    void Cancel() {
        cancelled = true;
        answer.Done();
    }
};

}  // namespace vt
