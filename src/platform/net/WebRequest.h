#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class Engine;
struct WebTransfer;

// One GET or HEAD of a web address or a local file, as the game's loaders make them. Send it,
// then look at it once per frame: its state changes only at the start of a frame, on the main
// thread, while the bytes move on a worker thread (WebTransfers).
//
// Addresses: http and https go to the network; "file://" addresses and plain paths (the
// packaged-asset folder) read a local file. A file address is read as the path written after
// "file://", without percent-decoding, because the loaders build file addresses by putting
// "file:///" in front of a plain path. Any other scheme fails as a network error.
//
// Safe by default: certificates and host names are checked; redirects are followed only to http
// and https; a connection must be made within the connect time-out, and a transfer that moves
// less than the low-speed limit for its whole window fails, so a stalled server cannot hold a
// load for ever even without an overall time-out; a body larger than the download limit fails
// cleanly, before it is all in memory: at once when the server announces its length, otherwise
// as soon as it passes the limit. An HTTP status of 400 or more is an HTTP error.
class WebRequest {
public:
    enum class Method { Get, Head };

    static constexpr uint64_t DefaultMaxDownloadBytes = uint64_t{96} << 20;

    WebRequest(Engine& engine, std::string url, Method method = Method::Get);
    static WebRequest Get(Engine& engine, std::string url) { return {engine, std::move(url)}; }
    static WebRequest Head(Engine& engine, std::string url) {
        return {engine, std::move(url), Method::Head};
    }
    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    // A request still running is abandoned.
    ~WebRequest();

    // Settings, before the request is sent. The time-out limits the whole request (0: none).
    void SetTimeout(std::chrono::milliseconds timeout);
    void SetConnectTimeout(std::chrono::milliseconds timeout);
    void SetLowSpeedLimit(long bytesPerSecond, std::chrono::seconds window);
    void SetMaxDownloadBytes(uint64_t bytes);
    std::chrono::milliseconds timeout() const;

    // Starts the transfer, once. onDone, if given, runs on the main thread at the start of the
    // frame in which the request is first seen done (not if it was abandoned first).
    void SendWebRequest(std::function<void()> onDone = {});
    // Abandons a request still running; it then reads as a network error.
    void Abort();

    const std::string& url() const;
    Method method() const;
    bool isDone() const;
    bool isNetworkError() const;
    bool isHttpError() const;
    // Network errors of a limit: the body passed the download limit, or the whole request took
    // longer than its time-out (not a stall, nor a connection not made in time).
    bool isTooLarge() const;
    bool isTimedOut() const;
    // The HTTP status of the last response (0 for a local file or when nothing came back).
    long responseCode() const;
    // From 0 to 1: the share of the body received so far (0 while the size is unknown), 1 once
    // done.
    float downloadProgress() const;
    // The bytes of the body received so far; after a failure, those that had arrived when it
    // stopped (the body itself is not kept).
    uint64_t downloadedBytes() const;
    // Why the request failed; empty on success.
    const std::string& error() const;

    const std::vector<uint8_t>& data() const;
    std::string text() const;
    // Hands the body over, leaving data() empty.
    std::vector<uint8_t> TakeData();
    // The value of the named header of the last response (the name in any case), or empty.
    std::string GetResponseHeader(std::string_view name) const;

private:
    Engine* mEngine;
    std::shared_ptr<WebTransfer> mTransfer;
};

}  // namespace vt
