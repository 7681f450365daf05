// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper: a TCP port on 127.0.0.1 that nothing uses now, for a server
// a test starts later (or never, for a peer that is away).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace test_port {

// Tries one port; true when it could be bound on 127.0.0.1 (0: the kernel
// picks one, written back).
inline bool bBindable(uint16_t& rwPort) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(rwPort);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    socklen_t n = sizeof sa;
    const bool bOk = bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &n) == 0;
    close(fd);
    if (bOk) rwPort = ntohs(sa.sin_port);
    return bOk;
}

// The port lies below the range the kernel takes the local ports of
// outgoing connections from: a client that tries again and again while its
// server is away never gets it as its own port (a connection to itself),
// which would keep the server from coming up on it. When there is no room
// below the range, the kernel picks one.
inline uint16_t FreeLoopbackPort() {
    unsigned nLow = 32768;
    unsigned nHigh = 60999;
    if (std::FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        if (std::fscanf(f, "%u %u", &nLow, &nHigh) != 2) nLow = 32768;
        std::fclose(f);
    }
    const unsigned nBase = nLow > 11024 ? (nLow > 31024 ? nLow - 20000 : 1024) : nLow;
    static unsigned nSeed = unsigned(getpid()) * 2654435761u ^ unsigned(std::time(nullptr));
    for (int nTry = 0; nLow > nBase && nTry < 1000; ++nTry) {
        nSeed = nSeed * 1103515245u + 12345u;
        uint16_t wPort = uint16_t(nBase + (nSeed >> 8) % (nLow - nBase));
        if (bBindable(wPort)) return wPort;
    }
    uint16_t wPort = 0;
    bBindable(wPort);
    return wPort;
}

}  // namespace test_port
