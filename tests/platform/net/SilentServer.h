#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace vt::test {

// A port on 127.0.0.1 that takes connections and never says a word: the kernel completes the
// handshake for the listening socket, and nobody ever reads the request.
class SilentServer {
public:
    SilentServer() {
        mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(mSocket, 16) == 0 &&
            ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            mPort = ntohs(address.sin_port);
        }
    }
    ~SilentServer() { ::close(mSocket); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }

    // An address on 127.0.0.1 where nothing listens: connections to it are refused.
    static std::string RefusedUrl(const std::string& path) {
        int port = 0;
        {
            SilentServer probe;
            port = probe.mPort;
        }
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    int mSocket = -1;
    int mPort = 0;
};

}  // namespace vt::test
