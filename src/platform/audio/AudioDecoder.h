#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/engine/PendingWork.h"

namespace vt {

class Engine;

// Decodes MP3 files off the main thread, so that no frame waits for a song to decode. One per
// engine (engine.Service<AudioDecoder>()); worker threads take the files in the order they were
// given (two at a time, so that a song's load does not wait behind the menu's preview), and the
// results reach the game through the main-thread queue in that order too, where each callback
// runs exactly once with the clip or with null (after one log line). Each file holds a promise
// of the main-thread queue (PendingWork) until its answer is posted, so a headless clock waits for
// it. A decode still running when the engine goes away is abandoned and its callback never runs.
class AudioDecoder {
public:
    using Callback = std::function<void(std::shared_ptr<AudioClip>)>;

    explicit AudioDecoder(Engine& engine);
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;
    ~AudioDecoder();

    void DecodeMp3(std::vector<uint8_t> bytes, std::string name, Callback callback);
    // Files handed over so far.
    int64_t decodes() const { return mDecodes; }

    // A long song streams (decoded as it plays) unless limits.stream is turned off.
    Mp3Decoder::Limits limits{.stream = true};

private:
    // A file's place in the order of answers.
    struct Answer {
        Callback callback;
        std::shared_ptr<AudioClip> clip;
        bool ready = false;
        PendingWork promise;  // open until the answer is posted to the main thread
    };
    struct Job {
        std::vector<uint8_t> bytes;
        std::string name;
        Mp3Decoder::Limits limits;
        std::shared_ptr<Answer> answer;
    };

    void Work();
    // Hands the ready answers at the front of the order to the main thread; under the lock.
    void PostReadyAnswers();

    Engine& mEngine;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Job> mJobs;
    std::deque<std::shared_ptr<Answer>> mAnswers;
    static constexpr size_t kWorkers = 2;

    int64_t mDecodes = 0;  // main thread only
    std::atomic<bool> mStopping{false};
    size_t mIdle = 0;
    std::vector<std::thread> mThreads;
};

}  // namespace vt
