/*
 * Hands callables from worker threads to the main thread through a locked vector that Drain
 * empties. Promises are counted apart from it, in a block shared with each PendingWork. Waiting
 * for them runs no posted work, so Drain is still needed afterwards.
 */
#include "platform/engine/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/engine/Log.h"

namespace vt {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mMutex);
    mWork.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(mMutex);
        // Swapping frees the lock before any item runs, so an item can call Post without
        // deadlocking.
        work.swap(mWork);
    }
    for (auto& item : work) {
        // Caught per item, so that one throw does not discard the rest of the batch.
        try {
            item();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in main-thread work: ") + e.what());
        } catch (...) {
            Log::Error("Exception in main-thread work");
        }
    }
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mMutex);
    return mWork.empty();
}

PendingWork MainThreadQueue::Expect() {
    return PendingWork(mPending);
}

int MainThreadQueue::pendingWork() const {
    std::lock_guard lock(mPending->mutex);
    return mPending->open;
}

void MainThreadQueue::WaitForPendingWork() const {
    std::unique_lock lock(mPending->mutex);
    mPending->none.wait(lock, [this] { return mPending->open == 0; });
}

}  // namespace vt
