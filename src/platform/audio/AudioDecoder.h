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

namespace vt {

class Engine;

// Decodes MP3 files off the main thread, so that no frame waits for a song to decode. One per
// engine (engine.Service<AudioDecoder>()); worker threads take the files in the order they were
// given (two at a time, so that a song's load does not wait behind the menu's preview), and each
// result reaches the game through the main-thread queue, where the callback runs exactly once
// with the clip or with null (after one log line). A decode still running when the
// engine goes away is abandoned and its callback never runs.
class AudioDecoder {
public:
    using Callback = std::function<void(std::shared_ptr<AudioClip>)>;

    explicit AudioDecoder(Engine& engine);
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;
    ~AudioDecoder();

    void DecodeMp3(std::vector<uint8_t> bytes, std::string name, Callback callback);

    Mp3Decoder::Limits limits;

private:
    struct Job {
        std::vector<uint8_t> bytes;
        std::string name;
        Callback callback;
        Mp3Decoder::Limits limits;
    };

    void Work();

    Engine& mEngine;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Job> mJobs;
    static constexpr size_t kWorkers = 2;

    std::atomic<bool> mStopping{false};
    size_t mIdle = 0;
    std::vector<std::thread> mThreads;
};

}  // namespace vt
