#include "platform/net/WebTransfers.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/net/WebTransfer.h"
#include "platform/net/WebTransferWorker.h"

namespace vt {

WebTransfers::WebTransfers(Engine& engine) : mEngine(engine) {}

// The worker stops first, so nothing is left writing into transfers that the game still holds.
WebTransfers::~WebTransfers() {
    mWorker.reset();
    for (auto& transfer : mActive)
        transfer->onDone = nullptr;
}

void WebTransfers::Start(std::shared_ptr<WebTransfer> transfer) {
    if (!mWorker)
        mWorker = std::make_unique<WebTransferWorker>();
    transfer->answer = mEngine.mainThread().Expect();
    mActive.push_back(transfer);
    mWorker->Add(std::move(transfer));
}

void WebTransfers::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Input && !mActive.empty())
        Publish();
}

void WebTransfers::Publish() {
    std::vector<std::function<void()>> callbacks;
    std::erase_if(mActive, [&callbacks](const std::shared_ptr<WebTransfer>& transfer) {
        if (transfer->cancelled)
            return true;
        transfer->publishedReceived = transfer->received;
        transfer->publishedExpected = transfer->expected;
        std::optional<WebTransfer::Outcome> outcome;
        {
            std::lock_guard lock(transfer->mutex);
            outcome = std::exchange(transfer->finished, std::nullopt);
        }
        if (!outcome)
            return false;
        transfer->published = std::move(*outcome);
        // A failed transfer keeps no body but still tells how much of it had arrived.
        transfer->publishedReceived =
            std::max<uint64_t>(transfer->published.body.size(), transfer->received);
        transfer->done = true;
        if (transfer->onDone)
            callbacks.push_back(std::exchange(transfer->onDone, nullptr));
        return true;
    });
    // After the list is settled: a callback may send a new request.
    for (auto& callback : callbacks)
        callback();
}

}  // namespace vt
