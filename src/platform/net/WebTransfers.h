#pragma once

#include <memory>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace vt {

class Engine;
class WebTransferWorker;
struct WebTransfer;

// The transfers of one engine's web requests (engine.Service<WebTransfers>()). The bytes move on
// a worker thread, so no frame waits for the network or the disk; once per frame, at the start
// of the frame, the progress and the results the worker has reached are published to the
// requests on the main thread, and their completion callbacks run there. Each transfer holds a
// promise of the main-thread queue (PendingWork) until its outcome waits for that publishing or the
// game lets it go, so a headless clock waits for it. Transfers still running when the engine goes
// away are abandoned without a callback.
class WebTransfers : public EngineSystem {
public:
    explicit WebTransfers(Engine& engine);
    WebTransfers(const WebTransfers&) = delete;
    WebTransfers& operator=(const WebTransfers&) = delete;
    ~WebTransfers() override;

    void Start(std::shared_ptr<WebTransfer> transfer);
    // Transfers sent and not yet published as done or dropped.
    int pending() const { return static_cast<int>(mActive.size()); }

    void OnPhase(FramePhase phase) override;

private:
    void Publish();

    Engine& mEngine;
    std::vector<std::shared_ptr<WebTransfer>> mActive;  // main thread only
    std::unique_ptr<WebTransferWorker> mWorker;         // made with the first transfer
};

}  // namespace vt
