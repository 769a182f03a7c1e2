#include "platform/engine/BrowserDisk.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <chrono>
#include <thread>
#endif

namespace vt {

#ifdef __EMSCRIPTEN__
namespace {

// IndexedDB answers in milliseconds; one that has not answered in this long will not.
constexpr auto kLongestWait = std::chrono::seconds(20);
constexpr auto kPoll = std::chrono::milliseconds(1);

// On the main thread: writes the mounted folders back to IndexedDB, one write at a time, and
// sets each waiting flag to 1 (kept) or 2 (refused) when the write that took its change ends. A
// write that meets a file another thread renamed while it ran (a save's temporary file) fails and
// is tried again: the next pass sees the folder as it is then.
void StartFlush(std::atomic<int>* flag) {
    // clang-format off
    MAIN_THREAD_ASYNC_EM_ASM({
        const disk = Module.vromtuneDisk || (Module.vromtuneDisk = {running: false, waiting: []});
        if ($0) disk.waiting.push($0);
        const run = () => {
            if (disk.running || disk.waiting.length === 0 && !disk.again) return;
            const flags = disk.waiting;
            disk.waiting = [];
            disk.again = false;
            disk.running = true;
            const attempt = (left) => FS.syncfs(false, (error) => {
                if (error && left > 0) return attempt(left - 1);
                if (error) console.error("IndexedDB: the data folder cannot be kept: " + error);
                const flagWords = new Int32Array(wasmMemory.buffer);
                for (const at of flags) {
                    Atomics.store(flagWords, at >> 2, error ? 2 : 1);
                    Atomics.notify(flagWords, at >> 2);
                }
                disk.running = false;
                run();
            });
            attempt(3);
        };
        if (!$0) disk.again = true;
        run();
    }, flag);
    // clang-format on
}

}  // namespace

bool BrowserDisk::Flush() {
    if (emscripten_is_main_runtime_thread()) {
        StartFlush(nullptr);
        return true;
    }
    // On the heap: a write that never answers may still set it after this call has given up,
    // so that one is left to it.
    auto* flag = new std::atomic<int>(0);
    StartFlush(flag);
    const auto until = std::chrono::steady_clock::now() + kLongestWait;
    while (flag->load() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kPoll);
    const int outcome = flag->load();
    if (outcome != 0)
        delete flag;
    return outcome == 1;
}

#else

bool BrowserDisk::Flush() {
    return true;
}

#endif

}  // namespace vt
