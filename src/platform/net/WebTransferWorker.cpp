/*
 * Moves the bytes of web and file transfers on one worker thread, through a libcurl multi handle
 * and plain reads. Add queues a transfer under the mutex and wakes the thread; Run then takes the
 * queue over, turns each entry into a WebJob or a FileJob, and advances these in rounds. Apart
 * from the queue, the job lists are touched by the worker thread alone until the destructor has
 * joined it. A job that ends hands its result to WebTransfer::Finish and is erased, while a
 * cancelled one is erased without a result.
 */
#include "platform/net/WebTransferWorker.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/WebAddress.h"
#include "platform/net/WebTransfer.h"

namespace vt {

namespace {

// A file advances by at most this much per round of Run, so several files and the network take
// turns and a cancelled read stops between slices.
constexpr size_t FileSlice = size_t{1} << 20;
// How long the worker sleeps while transfers are running and nothing happens, so that an
// abandoned transfer is let go soon.
constexpr int BusyPollMilliseconds = 50;
// The long sleep delays no new work, because Add and the destructor both wake the poll.
constexpr int IdlePollMilliseconds = 1000;
// Counted over whole header lines of one response; a header that would pass it is left out and the
// transfer goes on.
constexpr size_t MaxHeaderBytes = size_t{64} << 10;
// How far libcurl's clock and the steady clock may drift apart over a transfer.
constexpr std::chrono::milliseconds ClockSlack{50};

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

using web_address::FilePath;
using web_address::SchemeOf;

// The base of the failures made here: the body and headers stay empty and the response code 0.
WebTransfer::Outcome NetworkError(std::string error) {
    WebTransfer::Outcome outcome;
    outcome.networkError = true;
    outcome.error = std::move(error);
    return outcome;
}

WebTransfer::Outcome TooLarge(uint64_t limit) {
    WebTransfer::Outcome outcome = NetworkError("the download is larger than the limit of " +
                                                std::to_string(limit) + " bytes");
    outcome.tooLarge = true;
    return outcome;
}

// The limit is shown in seconds without trailing zeros: 1500 ms gives "1.5" and 15000 ms gives
// "15".
WebTransfer::Outcome TimedOut(std::chrono::milliseconds limit, uint64_t received) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(limit.count()) / 1000);
    WebTransfer::Outcome outcome =
        NetworkError(std::string("the download took longer than the limit of ") + seconds + " s (" +
                     std::to_string(received) + " bytes had arrived)");
    outcome.timedOut = true;
    return outcome;
}

// Text of nothing but blanks gives an empty string. For " text/html\r\n", first is 1 and last is
// 9, so 9 characters are kept.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The global set-up belongs to the whole process, so several workers share one call; a second
// caller waits until the first has finished it.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// libcurl keeps raw pointers to this object and to its error buffer, so it must stay at one
// address, which the owning unique_ptr ensures even when the list moves its elements. The
// destructor frees the easy handle before the members it points to go away.
struct WebTransferWorker::WebJob {
    std::shared_ptr<WebTransfer> transfer;
    CURL* easy = nullptr;
    std::vector<uint8_t> body;
    WebTransfer::Headers headers;
    size_t headerBytes = 0;
    // Tells a body over the limit from memory that ran out, since OnBody stops libcurl with the
    // same return value for both.
    bool tooLarge = false;
    // Taken before libcurl starts its own clock. That clock is not the steady clock (libcurl
    // reads the raw monotonic one), so the two may disagree by a little.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~WebJob() {
        if (easy)
            curl_easy_cleanup(easy);
    }

    // Runs inside curl_multi_perform on the worker thread. A body exactly as long as the limit is
    // accepted. With a limit of 100 and 90 bytes held, a slice of 20 sets the received count to
    // 110 and stops the transfer, and the body stays at 90.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& job = *static_cast<WebJob*>(user);
        const size_t bytes = size * count;
        if (job.body.size() + bytes > job.transfer->settings.maxDownloadBytes) {
            // The slice that passed the limit did arrive; it is counted, not kept.
            job.transfer->received = job.body.size() + bytes;
            job.tooLarge = true;
            return 0;  // makes libcurl stop with a write error
        }
        // Nothing may be thrown through libcurl: memory that runs out fails the transfer.
        try {
            job.body.insert(job.body.end(), data, data + bytes);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        job.transfer->received = job.body.size();
        return bytes;
    }

    // libcurl passes one complete header line per call, with its line ending and without a
    // terminating zero. The blank line that closes the headers has no colon and is skipped. The
    // full count is returned even for a line left out, because a smaller one would fail the
    // transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& job = *static_cast<WebJob*>(user);
        const size_t bytes = size * count;
        const std::string_view line(data, bytes);
        // Each response of a redirect chain starts with its status line; only the last counts.
        if (line.starts_with("HTTP/")) {
            job.headers.clear();
            job.headerBytes = 0;
        } else if (const auto colon = line.find(':');
                   colon != std::string_view::npos && job.headerBytes + bytes <= MaxHeaderBytes) {
            // Only the first colon separates, so a value may hold more of them: "Date: 10:20"
            // gives "Date" and "10:20".
            job.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
            job.headerBytes += bytes;
        }
        return bytes;
    }

    // The total is 0 until the length is known, so the expected size is left alone until then. A
    // non-zero return makes libcurl abort the transfer.
    static int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
        auto& job = *static_cast<WebJob*>(user);
        if (total > 0)
            job.transfer->expected = static_cast<uint64_t>(total);
        return job.transfer->cancelled ? 1 : 0;
    }

    // Called once per job, as it moves the body and headers out. The limits are tested before the
    // general error, because they arrive as libcurl errors too. With a time-out of 10000 ms, an
    // end at 9960 ms counts as timed out (9960 + 50 passes 10000), while a stall that ends at 6000
    // ms falls through to libcurl's own message.
    WebTransfer::Outcome Outcome(CURLcode result) {
        const WebTransfer::Settings& settings = transfer->settings;
        // libcurl refuses a body whose announced length passes the limit before any of it
        // arrives; one without an announced length stops in OnBody as soon as it passes.
        if (tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            return TooLarge(settings.maxDownloadBytes);
        // The same code also ends a stalled transfer and a connection that is not made in time;
        // only a transfer that ran for the whole time-out reached the overall limit.
        if (result == CURLE_OPERATION_TIMEDOUT && settings.timeout.count() > 0 &&
            std::chrono::steady_clock::now() - started + ClockSlack >= settings.timeout)
            return TimedOut(settings.timeout, transfer->received);
        // The buffer stays empty when libcurl has no detail to give; the general text for the code
        // is used then.
        if (result != CURLE_OK)
            return NetworkError(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
        WebTransfer::Outcome outcome;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.responseCode);
        // An HTTP error is a completed transfer, so the body and headers of the error response are
        // still handed over.
        if (outcome.responseCode >= 400) {
            outcome.httpError = true;
            outcome.error = "HTTP status " + std::to_string(outcome.responseCode);
        }
        outcome.body = std::move(body);
        outcome.headers = std::move(headers);
        return outcome;
    }
};

// Owns the descriptor from the open in StartFile on, so each early return there closes it too.
struct WebTransferWorker::FileJob {
    std::shared_ptr<WebTransfer> transfer;
    int fd = -1;
    std::vector<uint8_t> body;

    ~FileJob() {
        if (fd >= 0)
            ::close(fd);
    }

    // Reads the next slice; the outcome once the file has been read or has failed.
    std::optional<WebTransfer::Outcome> Step() {
        const uint64_t limit = transfer->settings.maxDownloadBytes;
        const size_t offset = body.size();
        ssize_t got = 0;
        // StartFile reserved the file's size. With a capacity of 2.5 MiB the slices are 1, 1 and
        // 0.5 MiB; room is then 0 and a fourth read looks for the end.
        if (const size_t room = body.capacity() - offset; room > 0) {
            // Within the size the file had when it was opened, so the body is never moved to a
            // larger buffer: a song's bytes are held once, not twice.
            const size_t slice = std::min(FileSlice, room);
            body.resize(offset + slice);
            got = ::read(fd, body.data() + offset, slice);
            // Cuts off the part of the slice that was not filled; on an error or at the end the
            // body returns to its former size.
            body.resize(offset + (got > 0 ? static_cast<size_t>(got) : 0));
        } else {
            // All of it is in: one more read finds the end, or what was added since.
            uint8_t more[4096];
            got = ::read(fd, more, sizeof more);
            if (got > 0)
                body.insert(body.end(), more, more + got);
        }
        // A read interrupted by a signal is no failure; the next round tries again at the same
        // offset.
        if (got < 0 && errno == EINTR)
            return std::nullopt;
        if (got < 0)
            return NetworkError(std::string("cannot read the file: ") + std::strerror(errno));
        // StartFile checked the size at opening; this catches a file that has grown since.
        if (body.size() > limit)
            return TooLarge(limit);
        transfer->received = body.size();
        // A short read does not mean the end; only a read of 0 bytes does.
        if (got > 0)
            return std::nullopt;
        WebTransfer::Outcome outcome;
        outcome.body = std::move(body);
        return outcome;
    }
};

// The global set-up must come before any other libcurl call. A null handle is not reported here
// but by Add, for each transfer.
WebTransferWorker::WebTransferWorker() {
    InitCurlOnce();
    mMulti = curl_multi_init();
}

// The flag is set before the wake-up, so the thread leaves its poll and sees it. Only after the
// join may this thread touch the jobs and the multi handle. Each easy handle is detached, then
// freed with its job, and the multi handle goes last.
WebTransferWorker::~WebTransferWorker() {
    mStopping = true;
    if (mMulti)
        curl_multi_wakeup(Multi(mMulti));
    if (mThread.joinable())
        mThread.join();
    for (auto& job : mWeb)
        curl_multi_remove_handle(Multi(mMulti), job->easy);
    mWeb.clear();
    mFiles.clear();
    if (mMulti)
        curl_multi_cleanup(Multi(mMulti));
}

// The thread starts with the first transfer. It is checked and started outside the mutex, so calls
// to Add must not overlap one another.
void WebTransferWorker::Add(std::shared_ptr<WebTransfer> transfer) {
    if (!mMulti) {
        transfer->Finish(NetworkError("the network library could not be started"));
        return;
    }
    {
        std::lock_guard lock(mMutex);
        mIncoming.push_back(std::move(transfer));
    }
    if (!mThread.joinable())
        mThread = std::thread([this] { Run(); });
    // A wake-up sent while the thread is not polling is remembered and ends its next poll at once,
    // so the new transfer is not left waiting.
    curl_multi_wakeup(Multi(mMulti));
}

// New transfers are taken before cancelled ones are dropped, so one cancelled while queued goes
// before any of its body is read. Finished web transfers are collected right after
// curl_multi_perform, which is where they end.
void WebTransferWorker::Run() {
    while (!mStopping) {
        TakeIncoming();
        DropCancelled();
        StepFiles();
        int running = 0;
        curl_multi_perform(Multi(mMulti), &running);
        CollectFinishedWeb();
        int wait = mWeb.empty() ? IdlePollMilliseconds : BusyPollMilliseconds;
        // Regular files are not among the handles libcurl waits for, so while any is being read
        // the poll only glances at the sockets and the next slice follows at once.
        if (!mFiles.empty())
            wait = 0;
        curl_multi_poll(Multi(mMulti), nullptr, 0, wait, nullptr);
    }
}

// The lock is held only for the swap, so Add never waits while files are opened or transfers set
// up.
void WebTransferWorker::TakeIncoming() {
    std::vector<std::shared_ptr<WebTransfer>> incoming;
    {
        std::lock_guard lock(mMutex);
        incoming.swap(mIncoming);
    }
    for (auto& transfer : incoming) {
        const std::string scheme = SchemeOf(transfer->settings.url);
        if (scheme == "http" || scheme == "https") {
            StartWeb(std::move(transfer));
        } else if (scheme.empty() || scheme == "file") {
            StartFile(std::move(transfer));
        } else {
            transfer->Finish(NetworkError("addresses of the scheme \"" + scheme +
                                          "\" are not loaded; only http, https and file"));
        }
    }
}

// Every option is set before the handle joins the multi handle. The job enters the list only once
// that has worked; on failure it is destroyed here, which frees the easy handle.
void WebTransferWorker::StartWeb(std::shared_ptr<WebTransfer> transfer) {
    auto job = std::make_unique<WebJob>();
    job->transfer = std::move(transfer);
    job->easy = curl_easy_init();
    if (!job->easy) {
        job->transfer->Finish(NetworkError("the network library could not make a transfer"));
        return;
    }
    const WebTransfer::Settings& settings = job->transfer->settings;
    CURL* easy = job->easy;
    curl_easy_setopt(easy, CURLOPT_URL, settings.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // The restriction must cover redirects as well, or a server could point the transfer at
    // another scheme.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its time-outs, which would not suit a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Vromtune");
    curl_easy_setopt(easy, CURLOPT_NOBODY, settings.head ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(settings.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeout.count()));
    // Together with the next option: with the default settings, a transfer that stays below 1 byte
    // a second for 30 seconds is ended.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(settings.lowSpeedTime.count()));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(settings.maxDownloadBytes));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebJob::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebJob::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, job.get());
    // Progress reports are off by default, and OnProgress would not be called without this.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebJob::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, job.get());
    // Lets CollectFinishedWeb get from a finished easy handle back to its job.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
    if (curl_multi_add_handle(Multi(mMulti), easy) != CURLM_OK) {
        job->transfer->Finish(NetworkError("the network library could not start a transfer"));
        return;
    }
    mWeb.push_back(std::move(job));
}

// An address without a scheme is taken as the path itself. The path is copied out before the
// transfer is moved into the job, and each check that fails finishes the transfer without queuing
// a job.
void WebTransferWorker::StartFile(std::shared_ptr<WebTransfer> transfer) {
    const std::string& url = transfer->settings.url;
    const std::optional<std::string> path =
        SchemeOf(url).empty() ? std::optional<std::string>(url) : FilePath(url);
    if (!path) {
        transfer->Finish(NetworkError("file addresses of another host are not loaded"));
        return;
    }
    auto job = std::make_unique<FileJob>();
    job->transfer = std::move(transfer);
    // Not blocking, so that a named pipe cannot hold the worker; only regular files are read.
    job->fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (job->fd < 0 || ::fstat(job->fd, &info) != 0) {
        job->transfer->Finish(NetworkError("cannot open " + *path + ": " + std::strerror(errno)));
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        job->transfer->Finish(NetworkError(*path + " is not a file"));
        return;
    }
    const auto size = static_cast<uint64_t>(info.st_size);
    const uint64_t limit = job->transfer->settings.maxDownloadBytes;
    if (size > limit) {
        job->transfer->Finish(TooLarge(limit));
        return;
    }
    // A HEAD of a file only shows that it can be opened, is a regular file and is within the
    // limit; it succeeds with an empty body.
    if (job->transfer->settings.head) {
        job->transfer->Finish({});
        return;
    }
    job->transfer->expected = size;
    // Step sizes its reads by this capacity.
    job->body.reserve(static_cast<size_t>(size));
    mFiles.push_back(std::move(job));
}

// No outcome is left for these, because Cancel has already closed the pending answer. A web handle
// must leave the multi handle before its job frees it.
void WebTransferWorker::DropCancelled() {
    std::erase_if(mWeb, [this](const std::unique_ptr<WebJob>& job) {
        if (!job->transfer->cancelled)
            return false;
        curl_multi_remove_handle(Multi(mMulti), job->easy);
        return true;
    });
    std::erase_if(mFiles, [](const std::unique_ptr<FileJob>& job) {
        return job->transfer->cancelled.load();
    });
}

void WebTransferWorker::StepFiles() {
    std::erase_if(mFiles, [](const std::unique_ptr<FileJob>& job) {
        std::optional<WebTransfer::Outcome> outcome = job->Step();
        if (!outcome)
            return false;
        job->transfer->Finish(std::move(*outcome));
        return true;
    });
}

void WebTransferWorker::CollectFinishedWeb() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(mMulti), &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The handle and the result are copied out first, because the message is no longer valid
        // once the handle has been removed.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        WebJob* found = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &found);
        curl_multi_remove_handle(Multi(mMulti), easy);
        auto it = std::find_if(mWeb.begin(), mWeb.end(),
                               [found](const auto& job) { return job.get() == found; });
        if (it == mWeb.end())
            continue;
        (*it)->transfer->Finish((*it)->Outcome(result));
        // Erasing destroys the job and frees its easy handle, which was detached above.
        mWeb.erase(it);
    }
}

}  // namespace vt
