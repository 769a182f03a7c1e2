#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/AtomicFile.h"

namespace vt {

// Writes one file on a thread of its own, so that whoever changes what the file holds (the game,
// inside a frame) never waits on the disk. Writes go through AtomicFile and happen in the order
// they were asked for; a later content is never overtaken by an earlier one, and while several
// wait only the latest is written, since it holds everything the earlier ones did. The thread
// starts with the first write (a file that is only read costs none); ending the writer writes
// what still waits before it returns.
class AsyncFileWriter {
public:
    // Makes the content, on the writer thread, when its turn comes; nothing means that this turn
    // writes nothing (the maker has said why in the log). Makers that throw count as failed.
    using Maker = std::function<std::optional<std::string>()>;

    explicit AsyncFileWriter(std::string path) : mFile(std::move(path)) {}
    ~AsyncFileWriter();
    AsyncFileWriter(const AsyncFileWriter&) = delete;
    AsyncFileWriter& operator=(const AsyncFileWriter&) = delete;

    const std::string& path() const { return mFile.path(); }

    // Asks for the file to hold content; returns at once.
    void Write(std::string content);
    // Asks for the file to hold what maker makes when the writer gets to it; returns at once.
    void Write(Maker maker);
    // Waits until every write asked for before it has ended, written or failed.
    void Flush();
    // Whether a write asked for has not ended yet; a page, whose main thread may not wait for a
    // write that needs the browser, asks this instead of waiting in Flush.
    bool writing() const;
    // How the last write that was tried ended (Written before the first); any thread may ask.
    AtomicFile::Outcome lastOutcome() const { return mLastOutcome.load(); }

private:
    void Run();
    void WriteNow(const Maker& maker);

    AtomicFile mFile;  // used by the writer thread only
    std::atomic<AtomicFile::Outcome> mLastOutcome{AtomicFile::Outcome::Written};
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mDoneChanged;
    Maker mPending;
    std::uint64_t mAsked = 0;  // writes asked for so far
    std::uint64_t mDone = 0;   // of those, the ones that have ended
    bool mStopping = false;
    bool mInline = false;  // no thread could be made: the caller writes
    std::thread mThread;
};

}  // namespace vt
