#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vt::test {

// A PulseAudio server of the test's own: its socket, runtime and state in a folder the test
// gives it, no configuration of the machine's read, one null sink (which plays in real time to
// nobody; more if asked, the first the default) and the native protocol on that socket, and
// nothing else loaded. It is stopped, and
// waited for, when the object goes, however the test ended.
class PrivateSoundServer {
public:
    static constexpr const char* kSink = "vromtune_null";
    static constexpr const char* kSinkDescription = "Vromtune-Null";
    static constexpr int kRate = 48000;
    struct Sink {
        std::string name;
        std::string description;  // one word
    };

    explicit PrivateSoundServer(std::filesystem::path folder,
                                std::vector<Sink> sinks = {{kSink, kSinkDescription}})
        : mFolder(std::move(folder)), mSinks(std::move(sinks)) {}
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;
    ~PrivateSoundServer() { Stop(); }

    // False, with why, when the server would not start or answer within a few seconds.
    bool Start(std::string& error);
    void Stop();

    // PULSE_SERVER for a client of this server.
    std::string address() const { return "unix:" + socket().string(); }
    std::filesystem::path log() const { return mFolder / "server.log"; }

private:
    std::filesystem::path socket() const { return mFolder / "native"; }

    std::filesystem::path mFolder;
    std::vector<Sink> mSinks;
    pid_t mPid = -1;
};

}  // namespace vt::test
