#include "platform/audio/AudioDecoder.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace vt {

AudioDecoder::AudioDecoder(Engine& engine) : mEngine(engine) {}

AudioDecoder::~AudioDecoder() {
    {
        // Setting the flag under the lock means a worker between testing it and falling asleep
        // cannot miss the wake-up. The joins come after the lock is released, because a waking
        // worker needs the mutex to leave its wait.
        std::lock_guard lock(mMutex);
        mStopping = true;
        mJobs.clear();
        mAnswers.clear();
    }
    mWake.notify_all();
    for (std::thread& thread : mThreads)
        thread.join();
}

void AudioDecoder::DecodeMp3(std::vector<uint8_t> bytes, std::string name, Callback callback) {
    ++mDecodes;
    {
        std::lock_guard lock(mMutex);
        auto answer = std::make_shared<Answer>();
        answer->callback = std::move(callback);
        answer->promise = mEngine.mainThread().Expect();
        mAnswers.push_back(answer);
        mJobs.push_back({std::move(bytes), std::move(name), limits, std::move(answer)});
        // Workers start with the files that need them, so an engine that plays no music has none.
        if (mIdle == 0 && mThreads.size() < kWorkers)
            mThreads.emplace_back([this] { Work(); });
    }
    mWake.notify_one();
}

void AudioDecoder::PostReadyAnswers() {
    // If the second file finishes first, the loop stops at the unready first one; the worker that
    // finishes the first then posts both.
    while (!mAnswers.empty() && mAnswers.front()->ready) {
        std::shared_ptr<Answer> answer = std::move(mAnswers.front());
        mAnswers.pop_front();
        PendingWork promise = std::move(answer->promise);
        mEngine.mainThread().Post([answer = std::move(answer)]() mutable {
            if (answer->callback)
                answer->callback(std::move(answer->clip));
        });
        // Closed after the post, so the answer is at every moment either promised or already
        // queued.
        promise.Done();
    }
}

// The workers run at the priority of the game's thread that starts them: a long song opens in a
// few milliseconds (its first block), and at a lower priority it waited behind every busy
// program on the machine.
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
        // A decode that throws (memory that ran out for a long song) fails that one file; the
        // worker, and the game, go on.
        Mp3Decoder::Result result;
        try {
            result = Mp3Decoder::TryOpen(std::move(job.bytes), job.name, job.limits, &mStopping);
        } catch (const std::exception& e) {
            result.error = std::string("decoding failed (") + e.what() + ")";
        }
        if (mStopping)
            return;
        if (!result.clip)
            Log::Warning("Mp3 decode failed for " + job.name + ": " + result.error);
        job.bytes = {};
        std::lock_guard lock(mMutex);
        job.answer->clip = std::move(result.clip);
        job.answer->ready = true;
        PostReadyAnswers();
    }
}

}  // namespace vt
