#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vt {

struct WebTransfer;

// The thread behind WebTransfers. Web transfers all run at once on one libcurl multi handle;
// local files are read between its turns, a slice at a time, so a large file neither holds up
// the downloads nor the frame. Each transfer ends with its outcome left in the transfer, unless
// it was cancelled first. Stopping abandons whatever is still running.
class WebTransferWorker {
public:
    WebTransferWorker();
    WebTransferWorker(const WebTransferWorker&) = delete;
    WebTransferWorker& operator=(const WebTransferWorker&) = delete;
    ~WebTransferWorker();

    void Add(std::shared_ptr<WebTransfer> transfer);

private:
    struct WebJob;
    struct FileJob;

    void Run();
    void TakeIncoming();
    void StartWeb(std::shared_ptr<WebTransfer> transfer);
    void StartFile(std::shared_ptr<WebTransfer> transfer);
    void DropCancelled();
    void StepFiles();
    void CollectFinishedWeb();

    void* mMulti;  // CURLM, kept out of this header
    std::mutex mMutex;
    std::vector<std::shared_ptr<WebTransfer>> mIncoming;  // under mMutex
    std::atomic<bool> mStopping{false};
    std::vector<std::unique_ptr<WebJob>> mWeb;     // worker thread only
    std::vector<std::unique_ptr<FileJob>> mFiles;  // worker thread only
    std::thread mThread;
};

}  // namespace vt
