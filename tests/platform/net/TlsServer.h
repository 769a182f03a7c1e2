/*
 * Gives tests an HTTPS endpoint by running a command-line tool as a child process. Construction
 * makes the key and certificate, finds a port, spawns the server and polls until it takes a
 * connection; destruction ends the child and reaps it. A failure on the way is not thrown or
 * reported, so a test asks ready() before it uses an address.
 */
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/SilentServer.h"
#include "support/TempDir.h"

extern char** environ;

namespace vt::test {

// An HTTPS server on 127.0.0.1 with a self-signed certificate that nobody trusts: the openssl
// tool's own test server, started for the test and ended by its process id. ready() is false
// when the openssl tool is missing or the server did not come up.
class TlsServer {
public:
    TlsServer() {
        const std::string cert = mDir.File("cert.pem");
        const std::string key = mDir.File("key.pem");
        // Run waits for the tool to exit, so both files are complete before the server is told to
        // read them. On failure mServer stays 0 and ready() is false.
        if (Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                 "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                 "-keyout", key, "-out", cert}) != 0) {
            return;
        }
        // Borrows the port that the kernel gave to a probe socket, which is closed again by now so
        // that the server can bind it.
        mPort = PortOf(SilentServer::RefusedUrl(""));
        mServer = Spawn({"openssl", "s_server", "-quiet", "-www", "-accept",
                         "127.0.0.1:" + std::to_string(mPort), "-cert", cert, "-key", key});
        // Spawning returns before the child listens, hence the polling, given up after about five
        // seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (mServer > 0 && !Accepts() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~TlsServer() {
        // The guard matters: kill with process id 0 would signal the whole process group, the test
        // program included.
        if (mServer > 0) {
            ::kill(mServer, SIGTERM);
            ::waitpid(mServer, nullptr, 0);
        }
    }
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    bool ready() const { return mServer > 0 && Accepts(); }
    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(mPort) + path;
    }

private:
    static int PortOf(const std::string& url) { return std::stoi(url.substr(url.rfind(':') + 1)); }

    static pid_t Spawn(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        // The argument list must end in a null pointer; its other entries point into args, which
        // lives until the spawn has returned.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return failed ? 0 : pid;
    }

    static int Run(std::vector<std::string> args) {
        const pid_t pid = Spawn(std::move(args));
        int status = 0;
        if (pid <= 0 || ::waitpid(pid, &status, 0) != pid)
            return -1;
        // Gives -1 for a child ended by a signal, as for one that never started, so that neither
        // passes for exit code 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool Accepts() const {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(mPort));
        const bool connected =
            ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(probe);
        return connected;
    }

    TempDir mDir;
    int mPort = 0;
    pid_t mServer = 0;
};

}  // namespace vt::test
