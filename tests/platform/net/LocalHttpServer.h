#pragma once

// cpp-httplib comes as a compiled library whose build settings arrive with its pkg-config flags;
// those flags are the sign that the test program links it.
#if defined(CPPHTTPLIB_OPENSSL_SUPPORT)
#define VT_TEST_HTTP_SERVER 1
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace vt::test {

// A real HTTP server on 127.0.0.1 (never any other address) for the tests of web loading. Add
// the routes, then Start; it counts the requests it has answered by path. Handlers that must
// dawdle wait with Pause, which the server's end cuts short, so that it can always stop. Two
// kinds of route try a client's limits: a drip, too slow to ever end yet never slow enough for a
// stall limit, and a flood, a body far larger than any limit.
class LocalHttpServer {
public:
    LocalHttpServer() {
        // A proxy of the environment must not stand between the tests and their server.
        ::setenv("no_proxy", "127.0.0.1", 1);
        mServer.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            std::lock_guard lock(mMutex);
            ++mHits[request.path];
            ++mMethods[request.method];
        });
    }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& routes() { return mServer; }

    void Start() {
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        {
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mWake.notify_all();
        mServer.stop();
        if (mThread.joinable())
            mThread.join();
    }

    int port() const { return mPort; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }
    int Hits(const std::string& path) const {
        std::lock_guard lock(mMutex);
        auto found = mHits.find(path);
        return found == mHits.end() ? 0 : found->second;
    }
    int Requests(const std::string& method) const {
        std::lock_guard lock(mMutex);
        auto found = mMethods.find(method);
        return found == mMethods.end() ? 0 : found->second;
    }

    // Answers the paths that match pattern with one byte a second, for a minute.
    void AddDrip(const std::string& pattern) {
        mServer.Get(pattern, [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [this](size_t offset, httplib::DataSink& sink) {
                                                      if (offset >= 60)
                                                          sink.done();
                                                      else
                                                          sink.write("d", 1);
                                                      return Pause(std::chrono::seconds(1));
                                                  });
        });
    }
    // Answers the paths that match pattern with bytes zeros in blocks of 64 KiB, their length
    // announced beforehand or not.
    void AddFlood(const std::string& pattern, size_t bytes, bool announced) {
        mServer.Get(pattern,
                    [this, bytes, announced](const httplib::Request&, httplib::Response& response) {
                        const auto send = [this, bytes](size_t offset, httplib::DataSink& sink) {
                            return SendFloodBlock(offset, bytes, sink);
                        };
                        if (announced) {
                            response.set_content_provider(
                                bytes, "application/octet-stream",
                                [send](size_t offset, size_t, httplib::DataSink& sink) {
                                    return send(offset, sink);
                                });
                        } else {
                            response.set_chunked_content_provider("application/octet-stream", send);
                        }
                    });
    }
    // What the floods managed to hand to their connections: far less than a flood when the
    // client stopped at its limit.
    uint64_t floodedBytes() const { return mFlooded.load(); }

    // Waits for the time given, or less if the server is stopping; false once it is.
    bool Pause(std::chrono::milliseconds time) {
        std::unique_lock lock(mMutex);
        return !mWake.wait_for(lock, time, [this] { return mStopping; });
    }

private:
    bool SendFloodBlock(size_t offset, size_t total, httplib::DataSink& sink) {
        if (offset >= total) {
            sink.done();
            return true;
        }
        static const std::string block(size_t{64} << 10, '\0');
        const size_t length = std::min(block.size(), total - offset);
        if (!sink.write(block.data(), length))
            return false;
        mFlooded += length;
        return true;
    }

    httplib::Server mServer;
    std::thread mThread;
    int mPort = 0;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    std::map<std::string, int> mHits;
    std::map<std::string, int> mMethods;
    std::atomic<uint64_t> mFlooded{0};
};

}  // namespace vt::test

#endif  // CPPHTTPLIB_OPENSSL_SUPPORT
