#include "platform/audio/AudioDecoder.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace vt {

AudioDecoder::AudioDecoder(Engine& engine) : mEngine(engine) {}

AudioDecoder::~AudioDecoder() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
        mJobs.clear();
    }
    mWake.notify_all();
    for (std::thread& thread : mThreads)
        thread.join();
}

void AudioDecoder::DecodeMp3(std::vector<uint8_t> bytes, std::string name, Callback callback) {
    {
        std::lock_guard lock(mMutex);
        mJobs.push_back({std::move(bytes), std::move(name), std::move(callback), limits});
        // Workers start with the files that need them, so an engine that plays no music has none.
        if (mIdle == 0 && mThreads.size() < kWorkers)
            mThreads.emplace_back([this] { Work(); });
    }
    mWake.notify_one();
}

void AudioDecoder::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mMutex);
            ++mIdle;
            mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
            --mIdle;
            if (mStopping)
                return;
            job = std::move(mJobs.front());
            mJobs.pop_front();
        }
        Mp3Decoder::Result result =
            Mp3Decoder::TryDecode(job.bytes, job.name, job.limits, &mStopping);
        if (mStopping)
            return;
        if (!result.clip)
            Log::Warning("Mp3 decode failed for " + job.name + ": " + result.error);
        job.bytes = {};
        mEngine.mainThread().Post(
            [callback = std::move(job.callback), clip = std::move(result.clip)]() mutable {
                if (callback)
                    callback(std::move(clip));
            });
    }
}

}  // namespace vt
