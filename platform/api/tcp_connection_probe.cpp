// SPDX-License-Identifier: GPL-3.0-or-later
// One TCP connect on a thread of its own, with the answer as a text.
#include "platform/api/tcp_connection_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "util/errno_reason.h"

// Tries a TCP connection in the background and turns the outcome into a German sentence that the
// caller polls for. Start creates a fresh Outcome owned jointly by the object and its thread; the
// thread fills it under the mutex, and Result reads it once bDone is set. The thread never touches
// the probe object, which may therefore be destroyed while a connect is still pending.
struct TcpConnectionProbe::Outcome {
    std::mutex mtx;
    bool bDone = false;
    std::string strText;
};

namespace {

// 0 when connected, else the errno of the last address tried.
int ConnectOnce(const addrinfo* pAddr, int nTimeoutMs) {
    int fd = ::socket(pAddr->ai_family, pAddr->ai_socktype | SOCK_CLOEXEC, pAddr->ai_protocol);
    if (fd < 0) return errno;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    int nErr = 0;
    if (::connect(fd, pAddr->ai_addr, pAddr->ai_addrlen) != 0) {
        nErr = errno;
        // The non-blocking connect is still under way; the socket becomes writable when it ends,
        // whether it succeeded or failed.
        if (nErr == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int n = ::poll(&p, 1, nTimeoutMs);
            if (n == 0) {
                nErr = ETIMEDOUT;
            } else if (n < 0) {
                nErr = errno;
            } else {
                // Writable alone does not mean connected: SO_ERROR replaces EINPROGRESS in nErr
                // with the real result, 0 on success.
                socklen_t nLen = sizeof nErr;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &nErr, &nLen);
            }
        }
    }
    ::close(fd);
    return nErr;
}

std::string Probe(const std::string& strHost, const std::string& strPort, int nTimeoutMs) {
    const std::string strTarget = strHost + ":" + strPort;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port must be a number; a service name such as "http" is not looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* pList = nullptr;
    int nRc = ::getaddrinfo(strHost.c_str(), strPort.c_str(), &hints, &pList);
    if (nRc != 0 || pList == nullptr) {
        // The texts are Windows-1252: the single byte F6 is an o with umlaut.
        std::string strWhy =
            nRc == EAI_NONAME ? "Name nicht gefunden" : "Namensaufl\xF6sung fehlgeschlagen";
        return "Keine Verbindung zu " + strTarget + " (" + strWhy + ")";
    }
    int nErr = EHOSTUNREACH;
    // The timeout counts per address: with 5000 ms, three silent addresses take about 15 seconds.
    for (addrinfo* p = pList; p != nullptr; p = p->ai_next) {
        nErr = ConnectOnce(p, nTimeoutMs);
        if (nErr == 0) break;
    }
    ::freeaddrinfo(pList);
    if (nErr == 0) return "Verbindung zu " + strTarget + " hergestellt";
    return "Keine Verbindung zu " + strTarget + " (" + ErrnoReason(nErr) + ")";
}

}  // namespace

void TcpConnectionProbe::Start(const std::string& strHost, const std::string& strPort) {
    // A second Start drops the earlier Outcome, so a late answer from the first thread is not
    // seen.
    auto pShared = std::make_shared<Outcome>();
    pOutcome = pShared;
    int nTimeout = nTimeoutMs;
    std::thread([pShared, strHost, strPort, nTimeout] {
        std::string strText = Probe(strHost, strPort, nTimeout);
        // Locked only after Probe has returned, so Result never waits for the network.
        std::lock_guard<std::mutex> lock(pShared->mtx);
        pShared->strText = strText;
        pShared->bDone = true;
    }).detach();
}

bool TcpConnectionProbe::Result(std::string& rstrText) {
    if (!pOutcome) return false;
    std::lock_guard<std::mutex> lock(pOutcome->mtx);
    if (!pOutcome->bDone) return false;
    rstrText = pOutcome->strText;
    return true;
}
