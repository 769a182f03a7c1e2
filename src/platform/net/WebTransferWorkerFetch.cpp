// The transfers of a web page: the browser's fetch in place of libcurl, with the same limits (the
// download limit, the whole transfer's time-out, the connection's time-out, a stalled download)
// and the same cancels. Fetches run in the browser and answer on the main thread between frames,
// so there is no thread of the worker's own. A local file is read at once from the page's file
// system; a packaged file the page did not load at start (a song) is fetched from where the page
// serves it, as Module.vromtuneFileUrl(path) names it.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "platform/net/WebAddress.h"
#include "platform/net/WebTransfer.h"
#include "platform/net/WebTransferWorker.h"

namespace vt {
namespace {

using web_address::FilePath;
using web_address::SchemeOf;

// The transfers in flight of every worker, by the id the page's fetch knows them by.
struct Flight {
    // Not owned; the destructor compares it with this to pick its own flights out of the shared
    // map.
    WebTransferWorker* worker;
    // Keeps the transfer alive while the fetch runs, even if the caller lets go of it.
    std::shared_ptr<WebTransfer> transfer;
};
std::map<int, Flight>& Flights() {
    static std::map<int, Flight> flights;
    return flights;
}
// Shared by the workers and counted up for each fetch, so a late answer for a flight already
// removed finds no entry instead of landing in another transfer.
int gNextId = 1;

// The base of the failed outcomes below; callers add tooLarge or timedOut on top where one
// applies.
WebTransfer::Outcome NetworkError(std::string error) {
    WebTransfer::Outcome outcome;
    outcome.networkError = true;
    outcome.error = std::move(error);
    return outcome;
}

// clang-format off
// Starts a fetch; its answers come back through the vt_fetch_* functions below. kind: 0 web, 1 a
// packaged file of the page.
EM_JS(void, vt_fetch_start, (int id, const char* address, int head, double timeoutMs,
                             double connectMs, double maxBytes, double lowBytes, double lowMs), {
    const fetches = Module.vromtuneFetches || (Module.vromtuneFetches = new Map());
    const url = UTF8ToString(address);
    const controller = new AbortController();
    const job = {controller: controller, received: 0, answered: false, why: 0, timers: []};
    fetches.set(id, job);
    const stop = (why) => { if (!job.why) { job.why = why; controller.abort(); } };
    if (timeoutMs > 0) job.timers.push(setTimeout(() => stop(2), timeoutMs));
    if (connectMs > 0) job.timers.push(setTimeout(() => { if (!job.answered) stop(2); }, connectMs));
    let mark = 0;
    job.timers.push(setInterval(() => {
        if (_vt_fetch_cancelled(id)) stop(4);
    }, 50));
    if (lowMs > 0) job.timers.push(setInterval(() => {
        if (job.answered && job.received - mark < lowBytes * lowMs / 1000) stop(5);
        mark = job.received;
    }, lowMs));
    const text = (value) => {
        const size = lengthBytesUTF8(value) + 1;
        const at = _malloc(size);
        stringToUTF8(value, at, size);
        return at;
    };
    const end = () => { for (const timer of job.timers) { clearTimeout(timer); clearInterval(timer); } fetches.delete(id); };
    (async () => {
        const response = await fetch(url, {method: head ? "HEAD" : "GET", signal: controller.signal,
                                           credentials: "same-origin", redirect: "follow"});
        job.answered = true;
        const expected = Number(response.headers.get("content-length")) || 0;
        if (expected > maxBytes) { stop(3); throw new Error("too large"); }
        _vt_fetch_progress(id, 0, expected);
        const chunks = [];
        if (!head && response.body) {
            // Reading piece by piece lets progress be shown and the limit be enforced while data
            // arrives. The check of content-length above is not enough: the header may be absent,
            // which gives 0, and for a compressed answer it counts fewer bytes than the reader
            // delivers.
            const reader = response.body.getReader();
            for (;;) {
                const part = await reader.read();
                if (part.done) break;
                job.received += part.value.length;
                // With a limit of 1000 and parts of 600 and 500 bytes, the second brings the sum
                // to 1100 and is not kept. stop(3) comes before the throw, so the catch reports
                // the limit rather than reason 1, a network failure.
                if (job.received > maxBytes) { stop(3); throw new Error("too large"); }
                // The parts stay on the JavaScript side until the total is known, so the program's
                // heap needs one allocation of the exact size.
                chunks.push(part.value);
                _vt_fetch_progress(id, job.received, expected);
            }
        }
        let headers = "";
        response.headers.forEach((value, name) => { headers += name + ": " + value + "\n"; });
        const body = _malloc(Math.max(job.received, 1));
        const heap = new Uint8Array(wasmMemory.buffer);
        let at = body;
        for (const chunk of chunks) { heap.set(chunk, at); at += chunk.length; }
        const headerText = text(headers);
        end();
        _vt_fetch_done(id, response.status, body, job.received, headerText);
    })().catch((error) => {
        const why = job.why || 1;
        end();
        if (why === 4) return;  // the game let it go
        const message = text(String(error && error.message || error));
        _vt_fetch_failed(id, why, job.received, message);
    });
});

// The page's address of a packaged file it did not load at start, or an empty text.
EM_JS(char*, vt_file_url, (const char* path), {
    const url = Module.vromtuneFileUrl ? Module.vromtuneFileUrl(UTF8ToString(path)) : null;
    if (!url) return 0;
    const size = lengthBytesUTF8(url) + 1;
    const at = _malloc(size);
    stringToUTF8(url, at, size);
    return at;
});

// Sets reason 4 directly, replacing one that stop may have recorded, so the catch ends quietly
// without calling vt_fetch_failed. A fetch that has already ended is no longer in the map and
// nothing happens.
EM_JS(void, vt_fetch_abort, (int id), {
    const job = Module.vromtuneFetches && Module.vromtuneFetches.get(id);
    if (job) { job.why = 4; job.controller.abort(); }
});
// clang-format on

std::shared_ptr<WebTransfer> Find(int id) {
    const auto found = Flights().find(id);
    return found == Flights().end() ? nullptr : found->second.transfer;
}

// Both endings of a fetch, done and failed, come through here. An id whose flight is gone is
// ignored, which is how answers arriving after the worker's destruction are dropped.
void Land(int id, WebTransfer::Outcome outcome) {
    const auto found = Flights().find(id);
    if (found == Flights().end())
        return;
    // Taken out before the erase, which destroys the flight and its reference.
    std::shared_ptr<WebTransfer> transfer = std::move(found->second.transfer);
    Flights().erase(found);
    // Checked again because the page polls for cancels just once in 50 ms, so an answer can arrive
    // between a cancel and the next poll.
    if (!transfer->cancelled)
        transfer->Finish(std::move(outcome));
}

// Splits the lines of "name: value" that vt_fetch_start joins. In "content-type: text/html" the
// separator is at 12, so the name is the first 12 characters and the value starts at 14. The first
// ": " decides, so a value may contain another; a line without one is skipped.
WebTransfer::Headers ParseHeaders(const char* text) {
    WebTransfer::Headers headers;
    std::string all(text ? text : "");
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(start, end - start);
        if (const size_t colon = line.find(": "); colon != std::string::npos)
            headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        // Steps over the newline; after a last line without one, start passes the size and the
        // loop ends.
        start = end + 1;
    }
    return headers;
}

// Reads a local file at once; none when the page's file system does not have it.
std::optional<WebTransfer::Outcome> ReadLocal(const std::string& path,
                                              const WebTransfer& transfer) {
    struct stat info {};
    // No outcome, as opposed to a failed one, tells Add to try the address the page serves the
    // file from.
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        return NetworkError(path + " is not a file");
    const uint64_t limit = transfer.settings.maxDownloadBytes;
    // Checked before the body is allocated; a file of exactly the limit is still read.
    if (static_cast<uint64_t>(info.st_size) > limit) {
        WebTransfer::Outcome outcome = NetworkError("the download is larger than the limit of " +
                                                    std::to_string(limit) + " bytes");
        outcome.tooLarge = true;
        return outcome;
    }
    WebTransfer::Outcome outcome;
    // A head request stops once the file is known to exist and fit the limit, with an empty body.
    if (transfer.settings.head)
        return outcome;
    std::ifstream in(path, std::ios::binary);
    outcome.body.resize(static_cast<size_t>(info.st_size));
    // Also catches a file that did not open, since reading from a failed stream fails, and one
    // that is now shorter than stat said. An empty file that opened passes.
    if (!in.read(reinterpret_cast<char*>(outcome.body.data()),
                 static_cast<std::streamsize>(outcome.body.size())))
        return NetworkError("cannot read the file " + path);
    return outcome;
}

}  // namespace

// The desktop's jobs, which a page does without.
struct WebTransferWorker::WebJob {};
// Both job types need a definition here, as the vectors of unique_ptr in the class require
// complete types where its destructor is compiled.
struct WebTransferWorker::FileJob {};

extern "C" {

// Polled by the page's timer. An id without a flight counts as cancelled, so a fetch that nobody
// waits for is stopped too.
EMSCRIPTEN_KEEPALIVE int vt_fetch_cancelled(int id) {
    const std::shared_ptr<WebTransfer> transfer = Find(id);
    return !transfer || transfer->cancelled ? 1 : 0;
}

// Called once with 0 received when the response headers arrive, then after each part. The sizes
// cross as doubles because an int could not hold large ones; expected is 0 when the server names
// no length.
EMSCRIPTEN_KEEPALIVE void vt_fetch_progress(int id, double received, double expected) {
    if (const std::shared_ptr<WebTransfer> transfer = Find(id)) {
        transfer->received = static_cast<uint64_t>(received);
        transfer->expected = static_cast<uint64_t>(expected);
    }
}

// Takes over body and headers, which the page allocated with malloc, and frees them after copying.
EMSCRIPTEN_KEEPALIVE void vt_fetch_done(int id, int status, uint8_t* body, double size,
                                        char* headers) {
    WebTransfer::Outcome outcome;
    outcome.responseCode = status;
    // The browser's fetch does not reject on an HTTP error, so a 404 arrives here and not in
    // vt_fetch_failed, and keeps its body and headers.
    if (status >= 400) {
        outcome.httpError = true;
        outcome.error = "HTTP status " + std::to_string(status);
    }
    outcome.body.assign(body, body + static_cast<size_t>(size));
    outcome.headers = ParseHeaders(headers);
    std::free(body);
    std::free(headers);
    Land(id, std::move(outcome));
}

// why: 1 the network, 2 a time-out, 3 the download limit, 5 a stalled download.
EMSCRIPTEN_KEEPALIVE void vt_fetch_failed(int id, int why, double received, char* message) {
    const std::shared_ptr<WebTransfer> transfer = Find(id);
    WebTransfer::Outcome outcome = NetworkError(message ? message : "the fetch failed");
    // Freed before the early return, so the text does not leak when the flight is gone.
    std::free(message);
    if (!transfer)
        return;
    const WebTransfer::Settings& settings = transfer->settings;
    char seconds[32];
    if (why == 2) {
        // The time-out is in milliseconds: 2500 prints as 2.5 and 30000 as 30.
        std::snprintf(seconds, sizeof seconds, "%g",
                      static_cast<double>(settings.timeout.count()) / 1000);
        outcome.error = std::string("the download took longer than the limit of ") + seconds +
                        " s (" + std::to_string(static_cast<uint64_t>(received)) +
                        " bytes had arrived)";
        outcome.timedOut = true;
    } else if (why == 3) {
        outcome.error = "the download is larger than the limit of " +
                        std::to_string(settings.maxDownloadBytes) + " bytes";
        outcome.tooLarge = true;
    } else if (why == 5) {
        // The page measures in windows of lowSpeedTime: at 100 bytes a second over 5 s, a window
        // that brings fewer than 500 bytes ends the fetch.
        outcome.error = "the download stalled: less than " +
                        std::to_string(settings.lowSpeedBytesPerSecond) + " bytes a second for " +
                        std::to_string(settings.lowSpeedTime.count()) + " s";
    }
    Land(id, std::move(outcome));
}

}  // extern "C"

// There is no libcurl handle here and mThread stays without a thread, so the destructor has
// nothing to join.
WebTransferWorker::WebTransferWorker() : mMulti(nullptr) {}

WebTransferWorker::~WebTransferWorker() {
    for (auto it = Flights().begin(); it != Flights().end();) {
        if (it->second.worker != this) {
            ++it;
            continue;
        }
        // The aborted fetch is rejected later, after this code has returned; by then its flight is
        // erased, so nothing reaches back to this worker.
        vt_fetch_abort(it->first);
        it = Flights().erase(it);
    }
}

// Either finishes the transfer before returning, for local files and refused addresses, or enters
// one flight. WebTransfers::Start therefore sets the answer and lists the transfer before calling
// this.
void WebTransferWorker::Add(std::shared_ptr<WebTransfer> transfer) {
    const WebTransfer::Settings& settings = transfer->settings;
    const std::string scheme = SchemeOf(settings.url);
    std::string url = settings.url;
    if (scheme.empty() || scheme == "file") {
        const std::optional<std::string> path =
            scheme.empty() ? std::optional<std::string>(url) : FilePath(url);
        if (!path) {
            transfer->Finish(NetworkError("file addresses of another host are not loaded"));
            return;
        }
        // A failed outcome, such as a directory or a file over the limit, also ends here and is
        // not tried as a fetch.
        if (std::optional<WebTransfer::Outcome> local = ReadLocal(*path, *transfer)) {
            // The sizes are taken before the outcome is moved away.
            transfer->expected = local->body.size();
            transfer->received = local->body.size();
            transfer->Finish(std::move(*local));
            return;
        }
        char* served = vt_file_url(path->c_str());
        if (!served) {
            transfer->Finish(NetworkError("cannot open " + *path + ": " + std::strerror(ENOENT)));
            return;
        }
        // From here the packaged file goes the way of a web address, with the same time-outs and
        // limits.
        url = served;
        std::free(served);
    } else if (scheme != "http" && scheme != "https") {
        transfer->Finish(NetworkError("addresses of the scheme \"" + scheme +
                                      "\" are not loaded; only http, https and file"));
        return;
    }
    const int id = gNextId++;
    // The flight has to be in the map by the page's first poll, because an unknown id is answered
    // as cancelled.
    Flights()[id] = {this, transfer};
    // The address is turned into a JavaScript string before this call returns, so the local url
    // need not outlive it. Times go over in milliseconds, a lowSpeedTime of 30 s as 30000; a time
    // of 0 sets no timer.
    vt_fetch_start(id, url.c_str(), settings.head ? 1 : 0,
                   static_cast<double>(settings.timeout.count()),
                   static_cast<double>(settings.connectTimeout.count()),
                   static_cast<double>(settings.maxDownloadBytes),
                   static_cast<double>(settings.lowSpeedBytesPerSecond),
                   static_cast<double>(std::chrono::milliseconds(settings.lowSpeedTime).count()));
}

}  // namespace vt

#endif  // __EMSCRIPTEN__
