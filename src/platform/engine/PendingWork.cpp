#include "platform/engine/PendingWork.h"

#include <utility>

namespace vt {

PendingWork::PendingWork(std::shared_ptr<Count> count) : mCount(std::move(count)) {
    if (!mCount)
        return;
    std::lock_guard lock(mCount->mutex);
    ++mCount->open;
    mOpen = true;
}

// Moves happen on the thread that holds the promise, before a worker can see it.
PendingWork::PendingWork(PendingWork&& other) noexcept
    : mCount(std::move(other.mCount)), mOpen(other.mOpen.exchange(false)) {}

PendingWork& PendingWork::operator=(PendingWork&& other) noexcept {
    if (this != &other) {
        Done();
        mCount = std::move(other.mCount);
        mOpen = other.mOpen.exchange(false);
    }
    return *this;
}

void PendingWork::Done() {
    if (!mOpen.exchange(false))
        return;
    std::lock_guard lock(mCount->mutex);
    if (--mCount->open == 0)
        mCount->none.notify_all();
}

}  // namespace vt
