/*
 * Passes a file's new content to a background thread through a single pending slot. Write replaces
 * the slot and raises mAsked under the mutex; Run empties it, writes with the mutex released, then
 * raises mDone. Flush and writing compare the two counts.
 */
#include "platform/engine/AsyncFileWriter.h"

#include <exception>
#include <system_error>
#include <utility>

#include "platform/engine/Log.h"

namespace vt {

AsyncFileWriter::~AsyncFileWriter() {
    {
        std::lock_guard lock(mMutex);
        // Set under the mutex so that Run cannot miss it between testing its condition and going
        // to sleep. Run leaves only once the slot is empty, so the join also waits for the last
        // write.
        mStopping = true;
    }
    mWake.notify_one();
    if (mThread.joinable())
        mThread.join();
}

void AsyncFileWriter::Write(std::string content) {
    Write([content = std::move(content)]() mutable -> std::optional<std::string> {
        return std::move(content);
    });
}

void AsyncFileWriter::Write(Maker maker) {
    {
        std::lock_guard lock(mMutex);
        if (!mInline && !mThread.joinable()) {
            try {
                mThread = std::thread([this] { Run(); });
            } catch (const std::system_error& error) {
                // Slower frames are better than lost progress.
                Log::Error("AsyncFileWriter: no thread for writing " + path() + " (" +
                           error.what() + "); it is written at once instead");
                mInline = true;
            }
        }
        if (!mInline) {
            mPending = std::move(maker);
            ++mAsked;
            mWake.notify_one();
            return;
        }
    }
    // Inline writes leave mAsked alone, so Flush has nothing to wait for.
    WriteNow(maker);
}

void AsyncFileWriter::Flush() {
    std::unique_lock lock(mMutex);
    // Taken once, so writes asked for during the wait do not prolong it.
    const std::uint64_t asked = mAsked;
    mDoneChanged.wait(lock, [&] { return mDone >= asked; });
}

bool AsyncFileWriter::writing() const {
    std::lock_guard lock(mMutex);
    return mDone < mAsked;
}

// What waits is always the latest content, so taking it and writing it keeps the order.
void AsyncFileWriter::Run() {
    std::unique_lock lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return mPending || mStopping; });
        if (!mPending)
            return;
        const Maker maker = std::exchange(mPending, nullptr);
        // Read under the same lock as the slot: if writes 1 to 3 were waiting, mDone jumps to 3,
        // while a fourth arriving during the write stays open.
        const std::uint64_t asked = mAsked;
        lock.unlock();
        WriteNow(maker);
        lock.lock();
        mDone = asked;
        mDoneChanged.notify_all();
    }
}

// Catches everything, since an exception leaving the thread's function would end the program. A
// maker that returns nothing leaves mLastOutcome unchanged.
void AsyncFileWriter::WriteNow(const Maker& maker) {
    try {
        if (std::optional<std::string> content = maker())
            mLastOutcome = mFile.Write(*content);
    } catch (const std::exception& error) {
        Log::Error("AsyncFileWriter: cannot write " + path() + ": " + error.what() +
                   "; the file keeps its previous content");
        mLastOutcome = AtomicFile::Outcome::Failed;
    } catch (...) {
        Log::Error("AsyncFileWriter: cannot write " + path() +
                   "; the file keeps its previous content");
        mLastOutcome = AtomicFile::Outcome::Failed;
    }
}

}  // namespace vt
