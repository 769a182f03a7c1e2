/*
 * Three benchmarks each move one payload of SongBytes per iteration and report throughput in
 * bytes. The two request benchmarks share Fetch, which starts a request and runs engine frames
 * until it reports done; one reads a file from a temporary folder, the other a server thread
 * inside the same process. The third calls the asset cache directly and runs no engine. Files,
 * server and engine are set up before the timed loop, so only the transfers are measured.
 */
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "content/AssetCache.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/net/WebRequest.h"

// What a song costs to fetch: a 5 MB file read through a web request, the same downloaded from a
// server on 127.0.0.1, and the cache write that the loader makes on the main thread.

namespace {

// 5 << 20 is 5,242,880 bytes. Fetch compares each body with this size, so the file and the
// server's body must both be made from it.
constexpr size_t SongBytes = size_t{5} << 20;

class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and pattern then
        // holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-bench-XXXXXX").string();
        mPath = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

// Answers every connection on 127.0.0.1 with the same 200 response, one connection at a time.
class FixedHttpServer {
public:
    explicit FixedHttpServer(size_t bodyBytes) {
        // Built before the thread starts and only read afterwards, so it needs no lock.
        mResponse = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bodyBytes) +
                    "\r\nConnection: close\r\n\r\n" + std::string(bodyBytes, 'm');
        mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at zero, so the system picks a free one at bind, and getsockname reads
        // it back for Url.
        socklen_t length = sizeof(address);
        ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(mSocket, 8);
        ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { Serve(); });
    }
    ~FixedHttpServer() {
        mStopping = true;
        ::shutdown(mSocket, SHUT_RDWR);
        ::close(mSocket);
        mThread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/song1.mp3"; }

private:
    void Serve() {
        while (!mStopping) {
            const int client = ::accept(mSocket, nullptr, nullptr);
            if (client < 0)
                return;
            char request[4096];
            (void)::recv(client, request, sizeof(request), 0);
            size_t sent = 0;
            // send may take only part of what is left of the 5 MB, so the loop goes on from the
            // first unsent byte. MSG_NOSIGNAL turns a client that hung up into an error return
            // instead of a SIGPIPE that would end the process.
            while (sent < mResponse.size()) {
                const ssize_t n =
                    ::send(client, mResponse.data() + sent, mResponse.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            ::close(client);
        }
    }

    std::string mResponse;
    int mSocket = -1;
    int mPort = 0;
    std::atomic<bool> mStopping{false};
    std::thread mThread;
};

// Sends the request and runs (empty) frames, as a loader's routine polls it, until it is done.
void Fetch(vt::Engine& engine, const std::string& url, benchmark::State& state) {
    vt::WebRequest request = vt::WebRequest::Get(engine, url);
    request.SendWebRequest();
    while (!request.isDone()) {
        engine.RunFrame();
    }
    // The size check also catches a body cut short without a network error.
    if (request.isNetworkError() || request.data().size() != SongBytes)
        state.SkipWithError(("the fetch failed: " + request.error()).c_str());
}

void Report(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SongBytes));
}

void BM_LocalFileRequest(benchmark::State& state) {
    TempFolder folder;
    const std::string path = folder.path() + "/song1.mp3";
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before the first request.
    std::ofstream(path, std::ios::binary) << std::string(SongBytes, 'm');
    vt::HeadlessBackend backend;
    vt::Engine engine(backend, {});
    for (auto _ : state)
        Fetch(engine, "file://" + path, state);
    Report(state);
}
BENCHMARK(BM_LocalFileRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoopbackDownload(benchmark::State& state) {
    // Declared before the engine, so it is destroyed after it.
    FixedHttpServer server(SongBytes);
    vt::HeadlessBackend backend;
    vt::Engine engine(backend, {});
    for (auto _ : state)
        Fetch(engine, server.Url(), state);
    Report(state);
}
// Wall time, because the server sends from its own thread, which the benchmark thread's CPU time
// leaves out.
BENCHMARK(BM_LoopbackDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// The loader's cache write of a downloaded song, made inside one frame.
void BM_CacheWrite(benchmark::State& state) {
    TempFolder folder;
    const vt::AssetCache cache(folder.path() + "/cache");
    const std::vector<uint8_t> song(SongBytes, 0x4d);
    for (auto _ : state) {
        if (!cache.Write("song1.mp3", song))
            state.SkipWithError("the cache write failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SongBytes));
}
BENCHMARK(BM_CacheWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
