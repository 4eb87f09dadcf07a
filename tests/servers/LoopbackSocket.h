#pragma once
// Plain-socket pieces the test servers share: a listener on 127.0.0.1 only, and a send that
// goes on until all is sent or the client has gone.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace test_servers {

// A listening socket on 127.0.0.1:port (0: the system chooses); -1 on failure. *bound_port
// gets the port it listens on.
inline int ListenOnLoopback(int port, int* bound_port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) return -1;
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if (bind(listener, raw, length) != 0 || listen(listener, 16) != 0 ||
        getsockname(listener, raw, &length) != 0) {
        close(listener);
        return -1;
    }
    *bound_port = ntohs(address.sin_port);
    return listener;
}

inline bool SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace test_servers
